/*
 * Checks the JSON text that RecordJson makes of a record and the record it makes of a text. The
 * record types list their members in a Fields template, and that one list serves both Write and
 * Read. The tests compare exact text, send values through both directions, and feed in texts that
 * must end in a SaveFileError.
 */
#include "vesk/file/RecordJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vesk;

namespace {

struct Inner {
    std::int32_t level = 1;
    // The elements of std::vector<bool> are proxies, not bool objects, so code that binds list
    // elements as bool& would not compile for it.
    std::vector<bool> flags{true};
    template <class V>
    void Fields(V& v) {
        v("level", level);
        v("flags", flags);
    }
};

// Holds one member of each kind the tests need, among them a nested record and lists of engine
// values. Defaults such as "none" and 0.5 make it visible when a key was not read.
struct Sample {
    std::int32_t count = 0;
    std::vector<std::int32_t> ids{0};
    std::string title = "none";
    float ratio = 0.5f;
    bool on = true;
    Inner inner;
    std::vector<engine::Vec3> points;
    std::vector<engine::Color32> colours;
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("ids", ids);
        v("title", title);
        v("ratio", ratio);
        v("on", on);
        v("inner", inner);
        v("points", points);
        v("colours", colours);
    }
};

TEST(RecordJsonTest, WritesCompactJsonWithTheKeysInDeclarationOrder) {
    Sample s;
    s.count = -7;
    s.ids = {0, 3};
    s.title = "caf\xc3\xa9 \"x\"";
    // 0.1f has to come out as 0.1, not as the longer digits of its exact binary value.
    s.ratio = 0.1f;
    s.points = {{1, 2.5f, -3}};
    s.colours = {{1, 2, 3, 255}};
    EXPECT_EQ(
        RecordJson::Write(s),
        R"({"count":-7,"ids":[0,3],"title":"café \"x\"","ratio":0.1,"on":true,"inner":{"level":1,"flags":[true]},)"
        R"("points":[{"x":1.0,"y":2.5,"z":-3.0}],"colours":[{"r":1,"g":2,"b":3,"a":255}]})");
}

TEST(RecordJsonTest, FloatsReadBackExactly) {
    // The list takes in both ends of the float range and the infinities, which plain JSON numbers
    // cannot express.
    for (float f : {0.1f, 1.0f / 3, 1e-8f, -2.5e30f, std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        Sample s;
        s.ratio = f;
        EXPECT_EQ(RecordJson::Read<Sample>(RecordJson::Write(s)).ratio, f) << f;
    }
    // NaN is unequal even to itself, so it needs isnan instead of the comparison above.
    Sample s;
    s.ratio = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(RecordJson::Read<Sample>(RecordJson::Write(s)).ratio));
}

TEST(RecordJsonTest, AMissingKeyKeepsTheDefaultAndUnknownKeysAreIgnored) {
    Sample s = RecordJson::Read<Sample>(R"({"count":4,"extra":{"a":[1,2]},"inner":{"flags":[false,true]}})");
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.ids, std::vector<std::int32_t>{0});
    EXPECT_EQ(s.title, "none");
    EXPECT_EQ(s.inner.level, 1);
    // A list that is present replaces the default: {true} becomes {false, true}, with nothing
    // appended. The missing level beside it still keeps its 1.
    EXPECT_EQ(s.inner.flags, (std::vector<bool>{false, true}));
}

TEST(RecordJsonTest, RejectsTextsThatNoRecordCouldBe) {
    // The numbers sit just outside their types: 2147483648 is one above the int32 maximum, 256 one
    // above a byte, and 1e39 is beyond the largest float, about 3.4e38. The last text holds the
    // byte ff, which never occurs in UTF-8.
    for (const char* bad : {
             "",
             "[]",
             "null",
             "{",
             R"({"count":1,})",
             R"({"count":"1"})",
             R"({"count":1.5})",
             R"({"count":2147483648})",
             R"({"count":-2147483649})",
             R"({"count":true})",
             R"({"ids":3})",
             R"({"ids":[1,"a"]})",
             R"({"title":null})",
             R"({"title":5})",
             R"({"ratio":"fast"})",
             R"({"ratio":1e39})",
             R"({"on":1})",
             R"({"inner":[]})",
             R"({"inner":{"flags":[1]}})",
             R"({"points":[{"x":"1"}]})",
             R"({"colours":[{"r":256}]})",
             R"({"colours":[{"g":-1}]})",
             "{\"title\":\"a\xff\"}",
         }) {
        EXPECT_THROW(RecordJson::Read<Sample>(bad), SaveFileError) << bad;
    }
}

TEST(RecordJsonTest, RejectsDeepNestingAndOversizedTextsBeforeBuildingThem) {
    // The nesting hangs on a key that Sample does not have, so an ignored value must obey the
    // depth limit too.
    std::string deep = R"({"extra":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_THROW(RecordJson::Read<Sample>(deep), SaveFileError);
    std::string shallow = R"({"extra":[[[[[[1]]]]]]})";
    EXPECT_NO_THROW(RecordJson::Read<Sample>(shallow));
    // The title alone fills the limit; the key, quotes and braces around it push the text over.
    std::string huge = R"({"title":")" + std::string(RecordJson::maxTextBytes, 'a') + R"("})";
    EXPECT_THROW(RecordJson::Read<Sample>(huge), SaveFileError);
    Sample big;
    big.title = std::string(RecordJson::maxTextBytes, 'a');
    EXPECT_THROW(RecordJson::Write(big), SaveFileError);
}

TEST(RecordJsonTest, AStringWithInvalidUtf8StillWrites) {
    Sample s;
    // The literal is split because a hex escape takes every hex digit that follows: "\xfeb" would
    // be read as one escape.
    s.title = "a\xff\xfe"
              "b";
    const std::string text = RecordJson::Write(s);
    // Each invalid byte turns into U+FFFD, the bytes EF BF BD, so two bad bytes give two
    // replacement characters.
    EXPECT_EQ(RecordJson::Read<Sample>(text).title, "a\xEF\xBF\xBD\xEF\xBF\xBD"
                                                    "b");
}

} // namespace
