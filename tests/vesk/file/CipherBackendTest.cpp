// The desktop build ciphers with OpenSSL, the web build with mbedtls. Both back ends run here over the
// same save code: they must write the same bytes and read each other's files and the shared vectors.
#include "vesk/file/CipherBackend.h"
#include "vesk/file/CipherSettings.h"
#include "vesk/file/Cryptography.h"
#include "vesk/file/SaveFileCodec.h"
#include "vesk/file/SaveFileError.h"

#include "vesk/file/SaveTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Vesk;

namespace {

const CipherBackend* const kBackends[] = {&OpenSslCipherBackend(), &MbedTlsCipherBackend()};

class CipherBackendTest : public ::testing::TestWithParam<const CipherBackend*> {
protected:
    void SetUp() override {
        savetest::TestCipher().Apply();
        CipherBackend::Use(GetParam());
    }
    void TearDown() override { CipherBackend::Use(nullptr); }
};

std::string Name(const ::testing::TestParamInfo<const CipherBackend*>& info) {
    return info.param->name;
}

TEST_P(CipherBackendTest, EnciphersToTheReferenceText) {
    // Reference made with Python's hashlib.pbkdf2_hmac and `openssl enc -aes-256-cbc -nopad`.
    EXPECT_EQ(Cryptography::Encrypt(R"({"enableMusic":true,"enableSound":false})"),
              "wBxT+7er6PGXtAIu/cMLZfKejRaJ0UTU2EDPZrhFwCPiQaxRFQNZQ5rDFC9h5st6");
}

TEST_P(CipherBackendTest, ReadsTheSavesTheOtherBackEndWrites) {
    const std::string texts[] = {"",
                                 "x",
                                 std::string(15, 'a'),
                                 std::string(16, 'b'),
                                 std::string(17, 'c'),
                                 R"({"selectedCharacter":3,"unlockedCharacters":[0,3],"_currency":137})",
                                 "\xe4\xb8\x80 \xc3\xa9 \xf0\x9f\x98\x80 " + std::string(200, 'z')};
    for (const auto* other : kBackends) {
        for (const std::string& text : texts) {
            CipherBackend::Use(other);
            const std::string written = SaveFileCodec::Encode(text);
            CipherBackend::Use(GetParam());
            EXPECT_EQ(SaveFileCodec::Encode(text), written) << other->name << ": " << text.size() << " bytes";
            EXPECT_EQ(SaveFileCodec::Decode(written), text) << other->name << ": " << text.size() << " bytes";
        }
    }
}

TEST_P(CipherBackendTest, ReadsTheDesktopWrittenSaveThatTheBrowserTestStartsFrom) {
    // tests/web/desktop_save/ was written by the desktop build's savefile tool; the browser test loads it
    // into the page's storage and expects its coins.
    const std::string dir = BRAWL_TESTS_DIR "/web/desktop_save";
    CipherSettings::Load(dir + "/cipher.json").Apply();
    const auto json =
        nlohmann::json::parse(SaveFileCodec::Decode(savetest::ReadAll(dir + "/(ShopManager+Data).ea")));
    EXPECT_EQ(json.at("_currency"), 137);
    EXPECT_EQ(json.at("unlockedCharacters"), nlohmann::json::parse("[0,2]"));
}

TEST_P(CipherBackendTest, RandomBytesVary) {
    std::uint8_t a[32] = {}, b[32] = {};
    ASSERT_TRUE(GetParam()->randomBytes(a, sizeof a));
    ASSERT_TRUE(GetParam()->randomBytes(b, sizeof b));
    EXPECT_NE(std::string(a, a + 32), std::string(b, b + 32));
}

INSTANTIATE_TEST_SUITE_P(Backends, CipherBackendTest, ::testing::ValuesIn(kBackends), Name);

} // namespace
