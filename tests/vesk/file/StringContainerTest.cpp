/*
 * Checks the byte layout that StringContainer puts around a text: a fixed header, a length prefix,
 * the text and one end byte. Write is compared with bytes put together by hand, and Read has to
 * return the same text. Read must also throw a SaveFileError for any deviation listed in the last
 * test.
 */
#include "vesk/file/StringContainer.h"
#include "vesk/file/SaveFileError.h"

#include <gtest/gtest.h>

using namespace Vesk;

namespace {

// The length is given because the header contains zero bytes; without it the string would end at
// the first one.
const std::string
    header("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x06\x01\x00\x00\x00", 22);

TEST(StringContainerTest, WritesTheHeaderTheStringRecordAndTheEndRecord) {
    EXPECT_EQ(StringContainer::Write("QQ=="), header + "\x04QQ==\x0b");
    // An empty text still has its length byte, here 0, directly followed by the end byte.
    EXPECT_EQ(StringContainer::Write(""), header + std::string("\x00\x0b", 2));
    EXPECT_EQ(StringContainer::Read(header + "\x04QQ==\x0b"), "QQ==");
}

TEST(StringContainerTest, WritesTheLengthInSevenBitGroupsLowestFirst) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // Each byte carries seven bits, and its high bit says that another byte follows. 300 is 2 *
    // 128 + 44, so the first byte is 44 with the high bit set, ac, and the second is 02. 127 is
    // the last length that fits in one byte.
    for (const Case& c :
         {Case{127, "\x7f"}, {128, "\x80\x01"}, {300, "\xac\x02"}, {16384, std::string("\x80\x80\x01")}}) {
        std::string text(c.length, 'A');
        std::string file = StringContainer::Write(text);
        EXPECT_EQ(file.substr(22, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(StringContainer::Read(file), text) << c.length;
    }
}

TEST(StringContainerTest, RejectsEveryOtherLayout) {
    const std::string good = header + "\x04QQ==\x0b";
    // Returns a copy of the good file with a single byte changed, so each such case has one cause
    // of failure.
    auto with = [&](std::size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In "length past the end" the length 5 takes in the end byte as text, and no end byte is
    // left. "Huge length" encodes 2147483647, far more than the bytes that follow.
    for (const Case& c : {
             Case{"empty", ""},
             {"header only", header},
             {"not a header record", with(0, 0x01)},
             {"other root id", with(1, 0x02)},
             {"headers present", with(5, 0x00)},
             {"other version", with(9, 0x02)},
             {"not a string record", with(17, 0x05)},
             {"string is not the root", with(18, 0x02)},
             {"length past the end", header + "\x05QQ==\x0b"},
             {"huge length", header + "\xff\xff\xff\xff\x07QQ==\x0b"},
             {"prefix over five bytes", header + "\x80\x80\x80\x80\x80\x00\x0b"},
             {"prefix runs off the end", header + "\x80\x80"},
             {"no end record", with(good.size() - 1, 0x0c)},
             {"trailing bytes", good + "x"},
         }) {
        EXPECT_THROW(StringContainer::Read(c.bytes), SaveFileError) << c.what;
    }
}

} // namespace
