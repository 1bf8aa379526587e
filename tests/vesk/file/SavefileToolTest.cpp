// The savefile tool against files the game's own file code wrote.
#include "vesk/audio/AudioData.h"
#include "vesk/file/File.h"

#include "vesk/file/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

using namespace Vesk;

namespace {

// BRAWL_BINARY_DIR has to be a string literal from the build, since it is joined to the rest of
// the path by literal concatenation.
const std::string tool = BRAWL_BINARY_DIR "/tools/savefile/savefile";

// The exit code of one run, or -1 when it did not exit normally, with its standard output and
// error output mixed in one text.
struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool through the shell with `input` on its standard input. The input stands in single
// quotes, so it must not contain one itself; printf with '%s' passes percent signs and backslashes
// on unchanged. The status is the tool's, as a pipeline reports its last command.
ToolRun RunTool(const std::string& args, const std::string& input = "") {
    const std::string command = "printf '%s' '" + input + "' | '" + tool + "' " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class SavefileToolTest : public savetest::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        // A skip in SetUp also keeps the test body from running, so a build without the tool
        // reports skipped tests, not failed ones.
        if (!savetest::Exists(tool)) GTEST_SKIP() << "savefile is not built";
    }
};

TEST_F(SavefileToolTest, DumpPrintsWhatTheGameWroteAndWriteMakesAFileTheGameReads) {
    AudioData& audio = AudioData::instance();
    audio.enableSound = false;
    ASSERT_TRUE(AudioData::Save());
    const std::string quoted = "'" + audio.path() + "'";
    ToolRun refused = RunTool("write " + quoted, R"({"enableSound": true, "enableMusic": false})");
    // This test process plays the running game: the tool gets no write access until the directory
    // is unlocked below.
    EXPECT_EQ(refused.status, 2) << "written while the game runs";
    EXPECT_NE(refused.out.find("another copy of the game is running"), std::string::npos) << refused.out;
    File::UnlockDataDirectory(dir.path()); // the game quit
    ToolRun dump = RunTool("dump " + quoted);
    EXPECT_EQ(dump.status, 0) << dump.out;
    // The keys come in the record's order, enableMusic first, and the tool ends the text with a
    // newline.
    EXPECT_EQ(dump.out, "{\"enableMusic\":true,\"enableSound\":false}\n");

    ToolRun write = RunTool("write " + quoted, R"({"enableSound": true, "enableMusic": false})");
    EXPECT_EQ(write.status, 0) << write.out;
    // The input named enableSound first; the stored text is back in the record's order, so the
    // tool does not store its input verbatim.
    EXPECT_EQ(Decode(audio.path()), R"({"enableMusic":false,"enableSound":true})");
    auto read = File::Open<AudioData>();
    EXPECT_FALSE(read->enableMusic);
}

TEST_F(SavefileToolTest, RefusesAWrongRecordAndMissingSettingsWithoutTouchingFiles) {
    const std::string path = AudioData::instance().path();
    File::UnlockDataDirectory(dir.path());
    const std::string before = savetest::ReadAll(path);
    ToolRun wrong = RunTool("write '" + path + "'", R"({"enableMusic":"no"})");
    // A rejected record gives status 1, while missing settings below and the locked directory in
    // the test above give 2.
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.out.find("enableMusic"), std::string::npos) << wrong.out;
    EXPECT_EQ(savetest::ReadAll(path), before);

    // With an empty data directory there are no cipher settings. The tool has to name the file it
    // lacks and must not create one.
    savetest::TempDir empty;
    ToolRun missing = RunTool("dump '" + path + "' --data-dir '" + empty.path() + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find(empty / "cipher.json"), std::string::npos) << missing.out;
    EXPECT_FALSE(savetest::Exists(empty / "cipher.json"));

    // A file that deciphers, but not to a record the game reads.
    for (const char* text : {R"({"enableMusic":"no"})", "not json", ""}) {
        SCOPED_TRACE(text);
        // Encode uses the settings of this directory, so deciphering works and the failure comes
        // from the content alone.
        savetest::WriteAll(path, Encode(text));
        ToolRun dump = RunTool("dump '" + path + "'");
        EXPECT_EQ(dump.status, 1) << dump.out;
        EXPECT_NE(dump.out.find("not a valid record"), std::string::npos) << dump.out;
    }
}

} // namespace
