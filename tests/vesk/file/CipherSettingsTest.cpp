/*
 * Tests how cipher settings are found, created, checked and stored. LoadOrProvision reads
 * cipher.json in the data folder, or the file named by an environment variable, and draws new
 * settings when there is none. A malformed file is an error and stays as it is, while save files
 * found without settings are moved aside before new settings are written. The environment variable
 * belongs to the whole process, so it is cleared around each test.
 */
#include "vesk/file/CipherSettings.h"
#include "vesk/file/Cryptography.h"
#include "vesk/file/SaveFileError.h"

#include "vesk/file/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace Vesk;
using savetest::Exists;
using savetest::ReadAll;

namespace {

class CipherSettingsTest : public ::testing::Test {
protected:
    // A variable set in the shell that runs the tests would send LoadOrProvision to a file outside
    // the temporary folder.
    void SetUp() override { ::unsetenv(CipherSettings::environmentVariable); }
    void TearDown() override { ::unsetenv(CipherSettings::environmentVariable); }
    savetest::TempDir dir;
};

// Counts characters by skipping continuation bytes, which have the form 10xxxxxx. The 60 bytes of
// a generated passwordHash thus count as 20 characters of three bytes each.
std::size_t Utf8Chars(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

TEST_F(CipherSettingsTest, TheFirstRunDrawsSettingsOfTheRightFormIntoAPrivateFile) {
    std::vector<std::string> messages;
    auto warn = [&](const std::string& m) { messages.push_back(m); };
    CipherSettings a = CipherSettings::LoadOrProvision(dir.path(), ".ea", warn);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(a.passwordHash.size(), 60u);
    EXPECT_EQ(Utf8Chars(a.passwordHash), 20u);
    for (unsigned char c : a.passwordHash)
        EXPECT_GE(c, 0x80);
    ASSERT_EQ(a.saltKey.size(), 17u);
    for (char c : a.saltKey)
        EXPECT_TRUE(std::isalpha((unsigned char)c) || std::ispunct((unsigned char)c)) << c;
    ASSERT_EQ(a.viKey.size(), 16u);
    for (char c : a.viKey)
        EXPECT_TRUE(std::isgraph((unsigned char)c)) << c;

    struct stat st {};
    ASSERT_EQ(::stat((dir / "cipher.json").c_str(), &st), 0);
    // Only the owner may read or write the file, since it holds the keys.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The second call must read the stored file; drawing again would make earlier saves
    // unreadable.
    CipherSettings b = CipherSettings::LoadOrProvision(dir.path(), ".ea", warn);
    EXPECT_EQ(b.passwordHash, a.passwordHash);
    EXPECT_EQ(b.saltKey, a.saltKey);
    EXPECT_EQ(b.viKey, a.viKey);
    CipherSettings c = CipherSettings::Generate();
    EXPECT_NE(c.passwordHash, a.passwordHash);
}

TEST_F(CipherSettingsTest, AMalformedFileIsAnErrorThatNamesItAndIsNeverOverwritten) {
    const std::string path = dir / "cipher.json";
    // The cases fail at different stages: no JSON at all, JSON that is not an object, a missing
    // key, a viKey of 5 characters instead of 16, a saltKey of 3 instead of 17, and a number where
    // text belongs.
    for (const char* text : {
             "",
             "not json",
             "[]",
             R"({"saltKey":"Salt!Key#Example.","viKey":"iv-key:lower&sym"})",
             R"({"passwordHash":"pw","saltKey":"Salt!Key#Example.","viKey":"short"})",
             R"({"passwordHash":"pw","saltKey":"abc","viKey":"iv-key:lower&sym"})",
             R"({"passwordHash":7,"saltKey":"Salt!Key#Example.","viKey":"iv-key:lower&sym"})",
         }) {
        savetest::WriteAll(path, text);
        try {
            CipherSettings::LoadOrProvision(dir.path(), ".ea", [](const std::string&) {});
            ADD_FAILURE() << "accepted: " << text;
        } catch (const SaveFileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadAll(path), text);
    }
}

TEST_F(CipherSettingsTest, TheEnvironmentVariableNamesAnotherFileAndAMissingDataFolderIsMade) {
    const std::string other = dir / "elsewhere.json";
    savetest::TestCipher().Store(other);
    ::setenv(CipherSettings::environmentVariable, other.c_str(), 1);
    CipherSettings s = CipherSettings::LoadOrProvision(dir / "data", ".ea", [](const std::string&) {});
    EXPECT_EQ(s.viKey, savetest::TestCipher().viKey);
    // With the variable set, nothing is provisioned in the data folder.
    EXPECT_FALSE(Exists(dir / "data/cipher.json"));
    ::unsetenv(CipherSettings::environmentVariable);
    CipherSettings::LoadOrProvision(dir / "not/yet/made", ".ea", [](const std::string&) {});
    EXPECT_TRUE(Exists(dir / "not/yet/made/cipher.json"));
    // Store does not replace an existing file, and this one was written at the start of the test.
    EXPECT_THROW(savetest::TestCipher().Store(other), SaveFileError);
}

TEST_F(CipherSettingsTest, MissingSettingsWithSaveFilesPresentSaySoAndMoveTheFilesAside) {
    savetest::WriteAll(dir / "(A).ea", "old a");
    savetest::WriteAll(dir / "(A).ea.bak", "older a");
    savetest::WriteAll(dir / "notes.txt", "keep");
    std::vector<std::string> messages;
    bool settingsExistedWhenTold = true;
    CipherSettings::LoadOrProvision(dir.path(), ".ea", [&](const std::string& m) {
        // Sampled at the first message only: the player must be told before the new file appears.
        if (messages.empty()) settingsExistedWhenTold = Exists(dir / "cipher.json");
        messages.push_back(m);
    });
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages[0].find("missing"), std::string::npos) << messages[0];
    EXPECT_FALSE(settingsExistedWhenTold);
    EXPECT_EQ(ReadAll(dir / "(A).ea.corrupt"), "old a");
    EXPECT_EQ(ReadAll(dir / "(A).ea.bak.corrupt"), "older a");
    // The old name has to be free, or the new settings would be tried on a file they cannot
    // decipher.
    EXPECT_FALSE(Exists(dir / "(A).ea"));
    EXPECT_EQ(ReadAll(dir / "notes.txt"), "keep");
    EXPECT_TRUE(Exists(dir / "cipher.json"));
}

} // namespace
