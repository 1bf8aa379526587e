/*
 * Covers the text helpers: numbered format slots, number output, colour tags, hex digits and short
 * money amounts. Bad format strings and amounts without a suitable formatter end in a FormatError.
 * Money text depends on a list of formatters, either the shared standard one or a list that the
 * caller builds.
 */
#include "vesk/core/String.h"

#include "vesk/core/CurrencyFormatter.h"
#include "vesk/core/FormatError.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

using Vesk::CurrencyFormatter;
using Vesk::String;

TEST(String, FormatFillsNumberedSlotsWithTextAndNumbers) {
    EXPECT_EQ(String::format("{0} Initialized", "Audio"), "Audio Initialized");
    // Slots may come in any order and be used more than once.
    EXPECT_EQ(String::format("{1}-{0}-{1}", 1, "b"), "b-1-b");
    // A whole double loses its fraction, and a bool is written with a capital letter.
    EXPECT_EQ(String::format("{0}|{1}|{2}|{3}", 1.5, 2.0, 2, true), "1.5|2|2|True");
    // Doubled braces stand for literal ones, so the outer pairs become { and } around the filled
    // slot.
    EXPECT_EQ(String::format("{{{0}}}", 'x'), "{x}");
    // A positive width pads on the left, a negative one on the right.
    EXPECT_EQ(String::format("[{0,4}][{0,-4}]", 7), "[   7][7   ]");
    EXPECT_EQ(String::format("{0}", std::vector<String::Arg>{"v"}), "v");
    EXPECT_EQ(String::format("no slots"), "no slots");
}

TEST(String, NumbersReadLikeTheGeneralNumberFormat) {
    // From 1e15 up and below 0.0001 the exponent form takes over, with at least two exponent
    // digits. Negative zero loses its sign.
    struct Case {
        double in;
        const char* out;
    } cases[] = {{0.0, "0"},
                 {-0.0, "0"},
                 {1.5, "1.5"},
                 {-2.0, "-2"},
                 {0.1, "0.1"},
                 {100.0, "100"},
                 {1e14, "100000000000000"},
                 {1e15, "1E+15"},
                 {1.25e20, "1.25E+20"},
                 {0.0001, "0.0001"},
                 {0.00001, "1E-05"},
                 {std::numeric_limits<double>::infinity(), "Infinity"}};
    for (auto c : cases)
        EXPECT_EQ(String::toString(c.in), c.out) << c.in;
    EXPECT_EQ(String::toString(0.1f), "0.1"); // float digits, not the double's 0.100000001
    // A float switches to the exponent form far earlier than a double, which still writes 1e14 in
    // full.
    EXPECT_EQ(String::toString(1e7f), "1E+07");
}

TEST(String, MalformedFormatsThrowAFormatError) {
    // One argument is supplied, so {1} points past the end. The others are broken in shape or,
    // like {0:F2}, ask for a format that is not supported.
    for (const char* bad : {"{1}", "{0", "}", "{}", "{x}", "{0:F2}", "{0,}"})
        EXPECT_THROW(String::format(bad, "a"), Vesk::FormatError) << bad;
}

TEST(String, ColourTagsWriteEightLowercaseHexDigits) {
    EXPECT_EQ(String::color("hi", engine::Color::White()), "<color=#ffffffff>hi</color>");
    EXPECT_EQ(String::color("hi", engine::Color::Blue()), "<color=#0000ffff>hi</color>");
    // 0.5 * 255 = 127.5 becomes 128, which is 80 in hex.
    EXPECT_EQ(String::color("x", engine::Color(0.5f, 0.f, 1.f, 0.f)), "<color=#8000ff00>x</color>");
    // Channels outside [0, 1] stay within one byte so the tag keeps its shape.
    EXPECT_EQ(String::color("x", engine::Color(1.5f, -0.5f, 0.f, 1.f)), "<color=#ff0000ff>x</color>");
    EXPECT_EQ(String::color("x", engine::Color32{1, 2, 171, 255}), "<color=#0102abff>x</color>");
    // The colour may also be given as text, and braces in the message are left as they are, not
    // filled.
    EXPECT_EQ(String::color("{0}", "red"), "<color=#red>{0}</color>");
}

TEST(String, ToHexWritesAtLeastTwoDigitsThenTheSuffix) {
    struct Case {
        int in;
        // Negative numbers show their 32-bit two's complement pattern, so -1 gives eight f digits.
        const char* out;
    } cases[] = {{0, "00"}, {9, "09"}, {15, "0f"}, {16, "10"}, {255, "ff"}, {256, "100"}, {-1, "ffffffff"}};
    for (auto c : cases)
        EXPECT_EQ(String::toHex(c.in), c.out) << c.in;
    EXPECT_EQ(String::toHex(171, "!"), "ab!");
    EXPECT_EQ(String::getHexString(0, true), "00");
    EXPECT_EQ(String::getHexString(0), "0");
    // The value must be a single hex digit, so 16 is the first one above the range.
    EXPECT_THROW(String::getHexString(16), std::out_of_range);
}

TEST(String, ToCurrencyWritesShortMoneyText) {
    const auto& standard = CurrencyFormatter::Standard();
    // Decimals are cut, not rounded: 1999 is 1.999 thousand and reads 1,9K. Whole units are
    // rounded first, though, so 999.5 becomes 1000 and moves up to 1,0K. Negative amounts are not
    // shortened.
    struct Case {
        double in;
        const char* out;
    } cases[] = {{0, "0,0"},      {999, "999,0"},   {1000, "1,0K"},    {1500, "1,5K"},
                 {1050, "1,0K"},  {1999, "1,9K"},   {2500000, "2,5M"}, {999999999999.0, "999,9B"},
                 {999.5, "1,0K"}, {998.4, "998,0"}, {-1500, "-1500,0"}};
    for (auto c : cases)
        EXPECT_EQ(String::toCurrency(c.in, standard), c.out) << c.in;
    EXPECT_EQ(String::toCurrency(1500, standard), "1,5K");
    EXPECT_EQ(String::toCurrency(2147483647, standard), "2,1B");
    // The standard list stops short of 1e12, so that amount has no formatter.
    EXPECT_THROW(String::toCurrency(1e12, standard), Vesk::FormatError);
    // Equal addresses show that the standard list is one shared object, not a new copy per call.
    EXPECT_EQ(&CurrencyFormatter::Standard(), &standard);
}

TEST(String, ToCurrencyHonoursTheFormattersLengthAndSpacing) {
    std::vector<CurrencyFormatter> none{CurrencyFormatter(1e6, 1000, "k", 0, "")};
    // 12345 / 1000 = 12.345. A length of 2 cuts this to 12.34, a length of 0 drops the fraction,
    // and a length of 10 does not pad it with zeros.
    std::vector<CurrencyFormatter> two{CurrencyFormatter(1e6, 1000, " k", 2, ".")};
    std::vector<CurrencyFormatter> all{CurrencyFormatter(1e6, 1000, "k", 10, ".")};
    EXPECT_EQ(String::toCurrency(12345, none), "12k");
    EXPECT_EQ(String::toCurrency(12345, two), "12.34 k");
    EXPECT_EQ(String::toCurrency(12345, all), "12.345k");
    // 12.005 keeps both zeros after the cut; they are not trimmed away.
    EXPECT_EQ(String::toCurrency(12005, two), "12.00 k");
}

TEST(String, InsertHelpersJoinText) {
    EXPECT_EQ(String::insert("b", "a", "c"), "abc");
    EXPECT_EQ(String::insertBefore("b", "a"), "ab");
    EXPECT_EQ(String::insertAfter("b", "a"), "ba");
    EXPECT_EQ(String::endline("b"), "b\n");
}
