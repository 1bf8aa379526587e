/*
 * Tests the life of a record's file: opening, repair, saving and the application events that
 * trigger a save. Open reads the main file, falls back to its ".bak" and then to the defaults, and
 * keeps unreadable files under ".corrupt" names. Opened records are registered with FileDelegate,
 * which saves them on quit or pause. Several tests fork, so that a child can be killed, run out of
 * file space or race others while the parent judges what is left on disk.
 */
#include "vesk/file/File.h"

#include "vesk/audio/AudioData.h"
#include "vesk/file/Cryptography.h"
#include "vesk/file/FileDelegate.h"
#include "vesk/file/RecordFile.h"
#include "vesk/file/StringContainer.h"

#include "vesk/file/FileTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Vesk;
using savetest::Exists;
using savetest::ReadAll;
using savetest::Record;

namespace {

class OpenTest : public savetest::FileTest {};

TEST_F(OpenTest, TheFirstOpenWritesTheDefaultsUnderTheRecordsFullTypeName) {
    AudioData& audio = AudioData::instance();
    const std::string path = dir / "(Vesk.AudioData).ea";
    EXPECT_EQ(audio.path(), path);
    EXPECT_TRUE(audio.enableMusic);
    EXPECT_EQ(Decode(path), R"({"enableMusic":true,"enableSound":true})");
    EXPECT_TRUE(log.Contains("File Openned.\n" + path));
    EXPECT_FALSE(log.Contains("Can't"));
    EXPECT_TRUE(Exists(dir / "cipher.json"));
    // Later calls return the same object, so changes made through one reference are seen through
    // the others.
    EXPECT_EQ(&AudioData::instance(), &audio);
    EXPECT_EQ(FileDelegate::instance().object().name, "----------FileDelegate----------");
}

TEST_F(OpenTest, AnUnreadableFileIsKeptAsCorruptAndReplacedByTheBakRecordOrTheDefaults) {
    File::Open<Record>(); // settings and a first file
    const std::string path = dir / "(Tests+Record).ea";
    const std::string good = Encode(R"({"count":7,"name":"bak","list":[0,2]})");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The fixed seed gives the same 300 bytes on every run.
    std::mt19937 rng(5);
    std::string random(300, '\0');
    for (char& c : random)
        c = char(rng());
    // Each case breaks a different layer: the container, the Base64 text, the length prefix or the
    // JSON inside. The 40-byte cut keeps the prefix but not all the text it announces.
    for (const Case& c : {
             Case{"zero bytes", ""},
             {"random bytes", random},
             {"text that is not Base64", StringContainer::Write("not*base64!")},
             {"length prefix past the end", good.substr(0, 40)},
             {"wrong-typed value", Encode(R"({"count":"seven"})")},
             {"empty text", Encode("")},
         }) {
        for (bool withBak : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (withBak ? " with a .bak" : ""));
            // The round before may have left a ".bak", which would turn the defaults case into a
            // restore.
            std::filesystem::remove(path + ".bak");
            if (withBak) savetest::WriteAll(path + ".bak", good);
            savetest::WriteAll(path, c.bytes);
            log.lines.clear();

            auto record = File::Open<Record>();
            EXPECT_TRUE(log.Contains(File::unreadableMessage));
            EXPECT_EQ(ReadAll(path + ".corrupt"), c.bytes);
            EXPECT_EQ(record->count, withBak ? 7 : 0);
            // Open also writes the recovered record back, so the main file is readable again
            // before any save.
            EXPECT_EQ(Decode(path), withBak ? R"({"count":7,"name":"bak","list":[0,2]})"
                                            : R"({"count":0,"name":"none","list":[0]})");
        }
    }
}

TEST_F(OpenTest, AMissingFileIsRestoredFromItsBakNeverFromTheDefaults) {
    File::Open<Record>();
    const std::string path = dir / "(Tests+Record).ea";
    const std::string bak = Encode(R"({"count":7,"name":"bak","list":[0,2]})");
    savetest::WriteAll(path + ".bak", bak);
    // With the main file gone and a ".bak" present, this is not a first run; writing defaults here
    // would lose the player's record.
    std::filesystem::remove(path);
    EXPECT_EQ(File::Open<Record>()->count, 7);
    EXPECT_EQ(Decode(path), R"({"count":7,"name":"bak","list":[0,2]})");
    // Restoring leaves the ".bak" byte for byte as it was.
    EXPECT_EQ(ReadAll(path + ".bak"), bak);
}

TEST_F(OpenTest, QuarantineKeepsEveryUnreadableCopyUpToItsBoundAndAnUnreadableBak) {
    File::Open<Record>();
    const std::string path = dir / "(Tests+Record).ea";
    // Two more bad files than the bound, so the oldest have to fall out. With a bound of 3, files
    // 0 to 4 are written, ".corrupt" ends up with "bad 4", the oldest slot with "bad 2", and 0 and
    // 1 are gone.
    for (int k = 0; k < RecordFile::kQuarantined + 2; ++k) {
        savetest::WriteAll(path, "bad " + std::to_string(k));
        File::Open<Record>();
    }
    // The newest at ".corrupt", then older and older; the two oldest are gone.
    for (int n = 0; n < RecordFile::kQuarantined; ++n)
        EXPECT_EQ(ReadAll(RecordFile::CorruptPath(path, n)),
                  "bad " + std::to_string(RecordFile::kQuarantined + 1 - n));
    EXPECT_FALSE(Exists(RecordFile::CorruptPath(path, RecordFile::kQuarantined)));

    // Both files written with other settings: the ".bak" is kept aside, not replaced by later saves.
    savetest::WriteAll(path, "other settings, main");
    savetest::WriteAll(path + ".bak", "other settings, bak");
    auto record = File::Open<Record>();
    EXPECT_EQ(record->count, 0);
    ASSERT_TRUE(File::Save(*record));
    // A save turns the previous file into the ".bak", so saving twice would overwrite an
    // unreadable ".bak" that had not been moved aside.
    ASSERT_TRUE(File::Save(*record));
    EXPECT_EQ(ReadAll(path + ".bak.corrupt"), "other settings, bak");
    EXPECT_EQ(ReadAll(path + ".corrupt"), "other settings, main");
}

TEST_F(OpenTest, AProcessKilledWhileRepairingAFileNeverLosesTheBakRecord) {
    File::Open<Record>();
    const std::string path = dir / "(Tests+Record).ea";
    const std::string good = Encode(R"({"count":7,"name":"bak","list":[0,2]})");
    // Memory from an ordinary allocation is copied by fork; only a shared mapping lets the parent
    // see how far the killed child came.
    auto* progress = static_cast<std::atomic<int>*>(
        ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    std::mt19937 rng(17);
    int midRepair = 0;
    for (int round = 0; round < 150; ++round) {
        // Each round starts from the same two files, without copies left by the last kill.
        // cipher.json stays, because the good bytes were enciphered with its settings.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("(Tests+Record)", 0) == 0)
                std::filesystem::remove(e.path());
        savetest::WriteAll(path, "unreadable");
        savetest::WriteAll(path + ".bak", good);
        *progress = 0;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            *progress = 1;
            File::Open<Record>();
            *progress = 2;
            // Leaves without running destructors or exit handlers, which would remove the parent's
            // temporary folder.
            _exit(0);
        }
        ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 4000)(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // 0 means the child had not begun, 1 that it was inside Open, and 2 that it had finished;
        // only 1 counts as a hit.
        midRepair += *progress == 1;
        // Wherever the kill fell, the next Open must still find the 7 from the ".bak".
        ASSERT_EQ(File::Open<Record>()->count, 7) << "round " << round;
    }
    ::munmap(progress, sizeof(std::atomic<int>));
    std::printf("kill trials: 150, inside a repair: %d, record lost: 0\n", midRepair);
    EXPECT_GT(midRepair, 15) << "too few kills landed inside a repair to mean anything";
}

TEST_F(OpenTest, FourProcessesStartedTogetherOnAFreshDirectoryLeaveReadableFiles) {
    for (int round = 0; round < 25; ++round) {
        // A new folder each round makes the children race to create the settings file as well as
        // the record.
        savetest::TempDir fresh;
        // The pipe is a starting gate: read blocks until every write end is closed, then returns
        // at end of file. Each child therefore closes its own copy of the write end first, or it
        // would keep itself waiting.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (int k = 0; k < 4; ++k) {
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(go[1]);
                char c;
                (void)::read(go[0], &c, 1); // all four start at once
                engine::Application::SetPersistentDataPath(fresh.path());
                auto record = File::Open<Record>();
                record->count = k + 1;
                File::Save(*record);
                // Quit saves the opened record once more, which adds another write to the race.
                engine::Application::NotifyQuit();
                _exit(0);
            }
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t c : children)
            ::waitpid(c, nullptr, 0);
        engine::Application::SetPersistentDataPath(fresh.path());
        log.lines.clear();
        const int count = File::Open<Record>()->count;
        ASSERT_FALSE(log.Contains("Can't")) << "round " << round;
        // Any of the four may write last, but a 0 would mean that defaults had replaced a finished
        // save.
        ASSERT_TRUE(count >= 1 && count <= 4) << "round " << round << ": " << count;
        // A quarantined file would show that one process read another's half-written file, or that
        // two had drawn different settings.
        for (const auto& e : std::filesystem::directory_iterator(fresh.path()))
            ASSERT_EQ(e.path().string().find(".corrupt"), std::string::npos)
                << "round " << round << ": " << e.path();
    }
}

TEST_F(OpenTest, FileSavedIsLoggedOnlyForASaveThatSucceeded) {
    auto record = File::Open<Record>();
    // The folder does not exist, so the save on quit has to fail.
    record->path(dir / "no such folder/(Tests+Record).ea");
    log.lines.clear();
    engine::Application::NotifyQuit();
    EXPECT_TRUE(log.Contains("Can't save"));
    EXPECT_FALSE(log.Contains("File saved"));
}

TEST_F(OpenTest, AMissingKeyKeepsItsDefaultAndLeftoverTemporaryFilesAreRemoved) {
    File::Open<Record>();
    const std::string path = dir / "(Tests+Record).ea";
    savetest::WriteAll(path, Encode(R"({"name":"x"})"));
    savetest::WriteAll(path + ".tmp", "half a save");
    auto record = File::Open<Record>();
    EXPECT_EQ(record->name, "x");
    // The stored text has only a name, so the list keeps the single 0 it has by default.
    EXPECT_EQ(record->list, std::vector<std::int32_t>{0});
    EXPECT_FALSE(Exists(path + ".tmp"));
    // A record with missing keys still counts as readable and is not moved aside.
    EXPECT_FALSE(Exists(path + ".corrupt"));
}

TEST_F(OpenTest, InvalidUtf8InAStoredTextNeverMakesALaterSaveFail) {
    File::Open<Record>();
    const std::string path = dir / "(Tests+Record).ea";
    savetest::WriteAll(path, Encode("{\"name\":\"a\xff\xfe\"}"));
    auto record = File::Open<Record>();
    // Each of the two invalid bytes becomes its own U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(record->name, "a\xEF\xBF\xBD\xEF\xBF\xBD");
    // C3 starts a two-byte character that never continues, so the save writes a third U+FFFD for
    // it.
    record->name += "\xc3"; // and a broken text set by the game itself
    EXPECT_TRUE(File::Save(*record));
    EXPECT_EQ(File::Open<Record>()->name, "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(OpenTest, AMalformedCipherSettingsFileIsReportedAndNoFileIsTouched) {
    savetest::WriteAll(dir / "cipher.json", "{\"passwordHash\":1}");
    savetest::WriteAll(dir / "(Tests+Record).ea", "the player's data");
    auto record = File::Open<Record>();
    EXPECT_EQ(record->count, 0);
    EXPECT_TRUE(log.Contains((dir / "cipher.json") + ": "));
    // Without usable settings Save has to refuse; otherwise the defaults just returned would
    // overwrite the player's file.
    EXPECT_FALSE(File::Save(*record));
    EXPECT_EQ(ReadAll(dir / "(Tests+Record).ea"), "the player's data");
    EXPECT_EQ(ReadAll(dir / "cipher.json"), "{\"passwordHash\":1}");
    // A file that cannot be deciphered for lack of settings is not treated as corrupt.
    EXPECT_FALSE(Exists(dir / "(Tests+Record).ea.corrupt"));
}

TEST_F(OpenTest, NewSettingsOverOldSaveFilesSaySoAndKeepTheOldFiles) {
    auto record = File::Open<Record>();
    record->count = 3;
    File::Save(*record);
    // The second save is needed to have a ".bak", which the copy below relies on.
    File::Save(*record);
    // The same files in a data directory whose settings file is gone.
    savetest::TempDir other;
    // cipher.json is left out on purpose; the record files arrive without the settings that
    // enciphered them.
    for (const char* name : {"(Tests+Record).ea", "(Tests+Record).ea.bak"})
        std::filesystem::copy_file(dir / name, other / name);
    const std::string old = ReadAll(other / "(Tests+Record).ea");
    engine::Application::SetPersistentDataPath(other.path());
    log.lines.clear();

    EXPECT_EQ(File::Open<Record>()->count, 0);
    ASSERT_FALSE(log.lines.empty());
    // This must be the first line logged, ahead of any message about a single record.
    EXPECT_NE(log.lines[0].text.find("cipher settings file " + (other / "cipher.json") + " is missing"),
              std::string::npos)
        << log.lines[0].text;
    EXPECT_EQ(ReadAll(other / "(Tests+Record).ea.corrupt"), old);
    EXPECT_TRUE(Exists(other / "(Tests+Record).ea.bak.corrupt"));
}

class SaveEventTest : public savetest::FileTest {};

TEST_F(SaveEventTest, APauseWritesOnlyWhenGoingToTheBackgroundAndOnlyRecordsOpenedWithOnPause) {
    AudioData& audio = AudioData::instance(); // opened with OnPause
    // The event is taken over when a record is opened, so changing it here affects Record but not
    // the AudioData opened above.
    Device::instance()->saveEvent = SaveEvent::OnQuit;
    Record& record = Record::instance(); // opened without it
    const std::string audioPath = audio.path(), recordPath = record.path();
    const std::string audioBefore = ReadAll(audioPath), recordBefore = ReadAll(recordPath);
    audio.enableSound = false;
    record.count = 5;

    // False means returning to the foreground, when there is nothing to secure.
    engine::Application::NotifyPause(false);
    EXPECT_EQ(ReadAll(audioPath), audioBefore);
    EXPECT_EQ(ReadAll(recordPath), recordBefore);
    EXPECT_FALSE(log.Contains("File saved"));

    engine::Application::NotifyPause(true);
    EXPECT_EQ(Decode(audioPath), R"({"enableMusic":true,"enableSound":false})");
    EXPECT_EQ(ReadAll(recordPath), recordBefore);
    EXPECT_TRUE(log.Contains("File saved, event OnPause\n" + audioPath));
}

TEST_F(SaveEventTest, ARecordChangedAndSavedOnQuitReadsBackChangedInAnotherProcess) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AudioData::instance().enableMusic = false;
        Record::instance().list.push_back(4);
        engine::Application::NotifyQuit();
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels in the exit code.
        _exit(log.Contains("File saved, event OnQuit") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent touches these records here for the first time, so the values come from disk and
    // not from memory.
    EXPECT_FALSE(AudioData::instance().enableMusic);
    EXPECT_TRUE(AudioData::instance().enableSound);
    EXPECT_EQ(Record::instance().list, (std::vector<std::int32_t>{0, 4}));
}

TEST_F(SaveEventTest, ASecondOpenSubscribesNoSecondPairAndTheFirstObjectIsSaved) {
    auto first = File::Open<Record>();
    FileDelegate& delegate = FileDelegate::instance();
    const auto quitHandlers = delegate.onQuit.SubscriberCount(),
               pauseHandlers = delegate.onPause.SubscriberCount();
    // This gives a separate object for the same path, but the delegate keeps only the first one
    // registered.
    auto second = File::Open<Record>();
    EXPECT_EQ(delegate.onQuit.SubscriberCount(), quitHandlers);
    EXPECT_EQ(delegate.onPause.SubscriberCount(), pauseHandlers);
    EXPECT_EQ(delegate.openedFiles.size(), 1u);
    first->count = 1;
    second->count = 2;
    engine::Application::NotifyQuit();
    // Quit saved the first object, so its 1 is on disk and the second object's 2 is not.
    EXPECT_EQ(File::Open<Record>()->count, 1);
}

class SaveTest : public savetest::FileTest {};

TEST_F(SaveTest, ASaveThatRunsOutOfDiskSpaceKeepsTheOldFileAndIsLogged) {
    auto record = File::Open<Record>();
    record->count = 1;
    ASSERT_TRUE(File::Save(*record));
    const std::string before = ReadAll(record->path());
    // The size limit and the ignored signal apply to a whole process, so they are set in a child
    // that ends afterwards.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file-size limit makes the write fail part-way, as a full disk does.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old file fits with 8 bytes to spare, while a name of 500 characters does not. With
        // SIGXFSZ ignored, the write returns an error instead of ending the process.
        rlimit limit{before.size() + 8, before.size() + 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        record->count = 2;
        record->name = std::string(500, 'n');
        const bool saved = File::Save(*record);
        _exit(!saved && log.Contains("Can't save " + record->path()) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not reported";
    EXPECT_EQ(ReadAll(record->path()), before);
    EXPECT_EQ(File::Open<Record>()->count, 1);
}

TEST_F(SaveTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewRecord) {
    auto record = File::Open<Record>();
    const std::string path = record->path();
    record->list.clear();
    ASSERT_TRUE(File::Save(*record));
    // What the child has started and finished saving, visible to the parent after the kill.
    struct Progress {
        // Started is set before a save and finished after it, so they differ only while a save is
        // under way.
        std::atomic<std::int32_t> started, finished; // lock-free, so shared across processes
    };
    auto* progress = static_cast<Progress*>(
        ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    std::mt19937 rng(11);
    std::int32_t next = 1;
    int midSave = 0;
    for (int round = 0; round < 200; ++round) {
        // Both begin at the count already on disk, so a child killed before its first save still
        // passes the check below.
        progress->started = next - 1;
        progress->finished = next - 1;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves without end until the kill; only a save that fails leaves the loop.
            for (std::int32_t k = next;; ++k) {
                progress->started = k;
                record->count = k;
                // The list length follows the count: 49 gives 49 entries, 50 gives none. A file
                // mixing old and new parts would break that link.
                record->list.assign(std::size_t(k % 50), k); // files of changing size
                if (!File::Save(*record)) _exit(3);
                progress->finished = k;
            }
        }
        ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 15000)(rng)));

        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        midSave += progress->started != progress->finished;

        log.lines.clear();
        auto read = File::Open<Record>();
        ASSERT_FALSE(log.Contains("Can't")) << "round " << round;
        ASSERT_FALSE(Exists(path + ".corrupt")) << "round " << round;
        // A kill during save 18 may leave 17 or 18, depending on whether the new file was already
        // in place; any other count is a loss.
        ASSERT_TRUE(read->count == progress->finished || read->count == progress->started)
            << "round " << round << ": read " << read->count << ", saves " << progress->finished << " done, "
            << progress->started << " started";
        ASSERT_EQ(read->list.size(), std::size_t(read->count % 50)) << "round " << round;
        // Continues from what survived: if 17 is read back, the next child starts with 18.
        next = read->count + 1;
        record->list = read->list;
    }
    ::munmap(progress, sizeof(Progress));
    // At least 21 of the 200 kills must fall inside a save, or the checks above would mostly have
    // seen files at rest.
    EXPECT_GT(midSave, 20) << "too few kills landed inside a save to mean anything";
}

} // namespace
