// Files in bad_saves/ (each named after what is wrong with it) must all be refused by every record,
// through the same open path the game uses; good_saves/ holds files made by another writer of the
// format, with the test settings.
#include "vesk/audio/AudioData.h"
#include "vesk/file/File.h"
#include "vesk/prefs/SettingsStore.h"

#include "vesk/file/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vesk;
using savetest::ReadAll;

namespace {

class BadSaveCorpusTest : public savetest::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        savetest::TestCipher().Store(dir / "cipher.json");
    }
    template <class T>
    void ExpectRefused(const std::filesystem::path& bad) {
        const std::string path = File::PathOf<T>();
        std::filesystem::copy_file(bad, path, std::filesystem::copy_options::overwrite_existing);
        log.lines.clear();
        auto record = File::Open<T>();
        EXPECT_TRUE(log.Contains(File::unreadableMessage)) << T::FullTypeName();
        EXPECT_EQ(ReadAll(path + ".corrupt"), ReadAll(bad.string())) << T::FullTypeName();
        EXPECT_EQ(RecordJson::Write(*record), RecordJson::Write(T{})) << T::FullTypeName();
    }
};

TEST_F(BadSaveCorpusTest, EveryBadFileIsRefusedByEveryRecord) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BRAWL_TESTS_DIR "/vesk/file/bad_saves")) {
        SCOPED_TRACE(entry.path().filename().string());
        ExpectRefused<AudioData>(entry.path());
        ExpectRefused<SettingsStore>(entry.path());
        ExpectRefused<savetest::Record>(entry.path());
        ++files;
    }
    EXPECT_GT(files, 0) << "the corpus is missing";
}

TEST_F(BadSaveCorpusTest, AFileOfAnotherWriterReads) {
    std::filesystem::copy_file(BRAWL_TESTS_DIR "/vesk/file/good_saves/(Vesk.AudioData).ea",
                               File::PathOf<AudioData>());
    AudioData& audio = AudioData::instance();
    EXPECT_FALSE(audio.enableMusic);
    EXPECT_TRUE(audio.enableSound);
    EXPECT_FALSE(log.Contains("Can't"));
}

} // namespace
