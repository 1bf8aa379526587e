/*
 * Pins down the save cipher and its Base64 layer with fixed settings, so that files stay readable
 * across builds. Plain text is padded with zeros to 16-byte blocks, enciphered and written as
 * Base64; deciphering reverses this, drops trailing zeros and repairs UTF-8. The settings are
 * static members of Cryptography, so they must be applied before Encrypt or Decrypt.
 */
#include "vesk/file/Cryptography.h"
#include "vesk/file/Base64.h"
#include "vesk/file/SaveFileError.h"
#include "vesk/file/StringContainer.h"

#include "vesk/file/SaveTestSupport.h"

#include <gtest/gtest.h>

using namespace Vesk;

namespace {

class CryptographyTest : public ::testing::Test {
protected:
    // Applied before each test because one of them changes the static viKey.
    void SetUp() override { savetest::TestCipher().Apply(); }
};

TEST_F(CryptographyTest, EnciphersToTheKnownTextOfPbkdf2Sha1AndAes256Cbc) {
    // Reference made with Python's hashlib.pbkdf2_hmac and `openssl enc -aes-256-cbc -nopad` over the
    // zero-padded plain text.
    EXPECT_EQ(Cryptography::Encrypt(R"({"enableMusic":true,"enableSound":false})"),
              "wBxT+7er6PGXtAIu/cMLZfKejRaJ0UTU2EDPZrhFwCPiQaxRFQNZQ5rDFC9h5st6");
}

TEST_F(CryptographyTest, PadsWithZerosToWholeBlocksOnlyWhenNeeded) {
    struct Case {
        std::size_t plainBytes, cipherBytes;
    };
    // Whole blocks get no extra padding block: 16 bytes stay 16, while 17 grow to 32 and empty
    // text stays empty.
    for (Case c : {Case{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}}) {
        std::string plain(c.plainBytes, 'x');
        std::string text = Cryptography::Encrypt(plain);
        EXPECT_EQ(Base64::Decode(text).size(), c.cipherBytes) << c.plainBytes;
        EXPECT_EQ(Cryptography::Decrypt(text), plain) << c.plainBytes;
    }
}

TEST_F(CryptographyTest, AThirtyTwoByteTextGivesFortyFourBase64CharactersAndLengthByte0x2C) {
    const std::string json = R"({"selectedCharacter":12,"a":[1]})";
    ASSERT_EQ(json.size(), 32u);
    const std::string text = Cryptography::Encrypt(json);
    EXPECT_EQ(text.size(), 44u);
    const std::string file = StringContainer::Write(text);
    // The 32 cipher bytes take 11 Base64 groups of 4, which is 44 or 0x2C. That length sits in one
    // byte after a 22-byte header, and one closing byte follows the text.
    EXPECT_EQ(std::uint8_t(file[22]), 0x2C);
    EXPECT_EQ(file.size(), 22u + 1 + 44 + 1);
}

TEST_F(CryptographyTest, DecipheringDropsTrailingZerosAndReplacesInvalidUtf8) {
    // Zeros at the end of the text look the same as padding, so they cannot survive the round
    // trip.
    EXPECT_EQ(Cryptography::Decrypt(Cryptography::Encrypt(std::string("ab\0\0", 4))), "ab");
    EXPECT_EQ(Cryptography::Decrypt(Cryptography::Encrypt("a\xff"
                                                          "b\xe4\xb8")),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(Cryptography::Decrypt(Cryptography::Encrypt("\xe4\xb8\x80")), "\xe4\xb8\x80");
}

TEST_F(CryptographyTest, RejectsACipherThatIsNotAWholeNumberOfBlocks) {
    // 20 bytes are one block of 16 and 4 left over.
    EXPECT_THROW(Cryptography::Decrypt(Base64::Encode(std::vector<std::uint8_t>(20, 7))), SaveFileError);
}

TEST_F(CryptographyTest, OtherSettingsDoNotReadTheText) {
    const std::string text = Cryptography::Encrypt(R"({"enableMusic":true})");
    // The replacement also has 16 characters, so only its content differs.
    Cryptography::viKey = "another-iv-key!!";
    EXPECT_NE(Cryptography::Decrypt(text), R"({"enableMusic":true})");
}

TEST(Base64Test, DecodesOnlyStrictStandardBase64) {
    // "AB==" and "AAB=" have the right shape but set bits that the padding leaves unused, so two
    // texts could otherwise stand for the same bytes. "-_-_" uses the URL alphabet.
    for (const char* bad : {"abc", "ab=c", "a===", "====", "QQ=", "AB==", "AAB=", "QQ== ", " QQ==", "QQ\n==",
                            "-_-_", "QUJDRA==QQ=="}) {
        EXPECT_THROW(Base64::Decode(bad), SaveFileError) << bad;
    }
    struct Case {
        const char* text;
        const char* bytes;
    };
    for (Case c : {Case{"", ""}, {"QQ==", "A"}, {"QUI=", "AB"}, {"QUJD", "ABC"}, {"+/+/", "\xfb\xff\xbf"}}) {
        auto bytes = Base64::Decode(c.text);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.text;
        EXPECT_EQ(Base64::Encode(bytes), c.text);
    }
}

} // namespace
