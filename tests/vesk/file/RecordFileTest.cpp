/*
 * Runs RecordFile on real files and checks the outcome by reading the bytes back. Each test works
 * in a temporary directory of its own, so the file names can repeat. The last test lets a write
 * fail in a forked child, while the parent waits and then looks at the directory the two share.
 */
#include "vesk/file/RecordFile.h"
#include "vesk/file/SaveFileError.h"

#include "vesk/file/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Vesk;
using savetest::Exists;
using savetest::ReadAll;

namespace {

TEST(RecordFileTest, AWriteReplacesTheFileAndKeepsThePreviousOneAsBak) {
    savetest::TempDir dir;
    const std::string path = dir / "r.ea";
    RecordFile::Write(path, "first");
    EXPECT_EQ(ReadAll(path), "first");
    EXPECT_FALSE(Exists(path + ".bak"));
    RecordFile::Write(path, "second");
    RecordFile::Write(path, "third");
    EXPECT_EQ(ReadAll(path), "third");
    // The backup goes back one step only: after three writes it holds "second", and "first" is
    // gone.
    EXPECT_EQ(ReadAll(path + ".bak"), "second");
    EXPECT_FALSE(Exists(path + ".tmp"));
    EXPECT_FALSE(Exists(path + ".bak.tmp"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits of st_mode, which leaves the permissions: the owner alone
    // may read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RecordFileTest, ReadRefusesFilesLargerThanTheLimitAndMissingFiles) {
    savetest::TempDir dir;
    RecordFile::Write(dir / "r.ea", std::string(100, 'x'));
    // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99.
    EXPECT_EQ(RecordFile::Read(dir / "r.ea", 100).size(), 100u);
    EXPECT_THROW(RecordFile::Read(dir / "r.ea", 99), SaveFileError);
    EXPECT_THROW(RecordFile::Read(dir / "none.ea", 100), SaveFileError);
    EXPECT_THROW(RecordFile::Read(dir.path(), 100), SaveFileError);
}

TEST(RecordFileTest, MoveAsideAndLeftoverCleanupKeepOnlyWhatIsNeeded) {
    savetest::TempDir dir;
    const std::string path = dir / "r.ea";
    // An older .corrupt file is in the way on purpose: MoveAside has to replace it, not fail on
    // it.
    savetest::WriteAll(path + ".corrupt", "older");
    savetest::WriteAll(path, "broken");
    RecordFile::MoveAside(path);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ReadAll(path + ".corrupt"), "broken");

    savetest::WriteAll(path + ".tmp", "half");
    savetest::WriteAll(path + ".bak.tmp", "half");
    RecordFile::RemoveLeftovers(path);
    EXPECT_FALSE(Exists(path + ".tmp"));
    EXPECT_FALSE(Exists(path + ".bak.tmp"));
    EXPECT_TRUE(Exists(path + ".corrupt"));
}

TEST(RecordFileTest, AWriteThatRunsOutOfSpaceLeavesTheOldFileWhole) {
    // A file-size limit makes write() fail part-way, as a full disk does.
    savetest::TempDir dir;
    const std::string path = dir / "r.ea";
    RecordFile::Write(path, "old content");
    // The size limit holds for a whole process, and a lowered hard limit cannot normally be raised
    // again, so a child takes it.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ would kill the child; when it is ignored, write() returns an error
        // instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            RecordFile::Write(path, std::string(1000, 'n'));
        } catch (const SaveFileError& e) {
            // Exit codes tell the outcomes apart: 0 for the expected message, 2 for another one, 1
            // for no exception. _exit runs no destructors, so the child does not delete the
            // directory that the parent still checks.
            _exit(std::string(e.what()).find("cannot write") != std::string::npos ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with a clear reason";
    EXPECT_EQ(ReadAll(path), "old content");
    EXPECT_FALSE(Exists(path + ".tmp"));
}

} // namespace
