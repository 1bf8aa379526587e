/*
 * Checks the path from text to glyph images: fonts load and rasterise, UTF-8 is decoded,
 * LayoutText places glyphs on lines, and GlyphAtlas packs the bitmaps into one image. Expected
 * sizes are worked out from the font's own metrics rather than written as fixed numbers, so most
 * checks compare one part of the code with another. Layout coordinates have y pointing up, with
 * the pen on the baseline.
 */
#include "engine/ui/TextLayout.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

const Font& UiFont() {
    auto font = Font::Default();
    EXPECT_NE(font, nullptr);
    return *font;
}

// Works out a line's width independently of the layout code: the advance of each character plus
// the kerning between neighbours. "AVA" is three advances and two kerning pairs; nothing is added
// after the last character.
float Width(const Font& f, std::u32string s, float size) {
    float w = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        w += f.Advance(s[i], size);
        if (i + 1 < s.size()) w += f.Kerning(s[i], s[i + 1], size);
    }
    return w;
}

} // namespace

TEST(Font, LoadsTheBundledFontAndReportsAMissingOrBrokenFileByName) {
    const Font& f = UiFont();
    EXPECT_TRUE(f.HasGlyph(U'A'));
    EXPECT_GT(f.Ascent(20), 10.f);
    // Descent is a positive distance below the baseline, which is why the tests below add it to
    // the ascent.
    EXPECT_GT(f.Descent(20), 0.f);
    EXPECT_GT(f.LineHeight(20), f.Ascent(20));

    std::string error;
    EXPECT_EQ(Font::Load("no/such/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("no/such/font.ttf"), std::string::npos);
    // Bytes that are no font give a null result, and the error argument may be left out.
    EXPECT_EQ(Font::FromMemory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "junk"), nullptr);
}

TEST(Font, RasterisesAGlyphAboveTheBaselineAndNothingForASpace) {
    GlyphBitmap a = UiFont().Rasterize(U'A', 32);
    EXPECT_GT(a.width, 10);
    EXPECT_GT(a.offsetY, 15); // a capital sits on the baseline and reaches up
    // offsetY is the height of the bitmap's top above the baseline, so taking away the height
    // gives its bottom edge, at most one pixel above the baseline.
    EXPECT_LE(a.offsetY - a.height, 1);
    // Counts pixels with more than about half coverage, so a box of the right size with no ink in
    // it would fail.
    int inked = 0;
    for (auto v : a.alpha)
        inked += v > 128;
    EXPECT_GT(inked, 30);
    EXPECT_EQ(UiFont().Rasterize(U' ', 32).width, 0);
}

TEST(Utf8, DecodesMultiByteCharactersAndReplacesMalformedBytes) {
    // The literal is split because a hex escape takes every hex digit that follows it, and b is
    // one. C3 A9 decodes as 3 * 64 + 0x29 = 0xE9.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9"
                         "b"),
              U"a\u00E9b");
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), U"\u20AC");
    EXPECT_EQ(DecodeUtf8("x\xC3"), U"x\uFFFD");   // cut short
    // Only the lead byte is replaced. The byte that failed to continue it is decoded again by
    // itself, so the bracket survives.
    EXPECT_EQ(DecodeUtf8("\xC3(z"), U"\uFFFD(z"); // bad continuation
    EXPECT_EQ(DecodeUtf8("\xFF"), U"\uFFFD");
}

TEST(TextLayout, MeasuresOneLineByAdvancesAndKerningAndEachExtraLineByTheLineHeight) {
    const Font& f = UiFont();
    Vec2 one = MeasureText(f, "AVA", 30);
    EXPECT_FLOAT_EQ(one.x, Width(f, U"AVA", 30));
    EXPECT_LT(one.x, f.Advance(U'A', 30) * 2 + f.Advance(U'V', 30)); // the A-V pair is kerned
    // A single line is ascent plus descent high; the line height only comes in from the second
    // line on.
    EXPECT_FLOAT_EQ(one.y, f.Ascent(30) + f.Descent(30));

    // The widest line sets the width, and three lines add two line heights.
    Vec2 three = MeasureText(f, "AVA\nA\nAVAVA", 30);
    EXPECT_FLOAT_EQ(three.x, Width(f, U"AVAVA", 30));
    EXPECT_NEAR(three.y, one.y + 2 * f.LineHeight(30), 1e-3);
    // The last argument scales the step between lines and leaves the first line alone: two lines
    // at 1.5 add one and a half line heights.
    EXPECT_NEAR(MeasureText(f, "A\nA", 30, 1.5f).y, one.y + 1.5f * f.LineHeight(30), 1e-3);
    EXPECT_EQ(MeasureText(f, "", 30), Vec2(0, 0));
}

TEST(TextLayout, WrapsAtSpacesAndBreaksAWordLongerThanTheLine) {
    const Font& f = UiFont();
    TextSettings s;
    s.fontSize = 20;
    // One and a half times this width holds any one of the three words but not two together, so
    // each word gets its own line.
    float hello = Width(f, U"hello", 20);
    auto r = LayoutText(f, "hello world again", s, Vec2(hello * 1.5f, 200));
    ASSERT_EQ(r.lines.size(), 3u);
    for (const auto& line : r.lines)
        EXPECT_LE(line.width, hello * 1.5f);
    // Three words of five letters make 15 glyphs, so glyph 5 is the first letter of the second
    // line.
    EXPECT_EQ(r.glyphs.size(), 15u); // spaces take no glyph
    EXPECT_EQ(r.glyphs[5].codepoint, U'w');
    EXPECT_FLOAT_EQ(r.glyphs[5].pen.x, 0.f); // the break eats the space

    // Sixteen letters without a space in the width of a five-letter word, so the break has to fall
    // inside the word.
    auto longWord = LayoutText(f, "abcdefghijklmnop", s, Vec2(hello, 200));
    EXPECT_GT(longWord.lines.size(), 2u);
    std::size_t total = 0;
    for (const auto& line : longWord.lines) {
        EXPECT_LE(line.width, hello);
        total += line.glyphCount;
    }
    EXPECT_EQ(total, 16u); // nothing lost

    // Without wrapping the line may run past the rectangle, and only line ends in the text would
    // split it.
    s.wrap = false;
    EXPECT_EQ(LayoutText(f, "hello world again", s, Vec2(hello, 200)).lines.size(), 1u);
}

TEST(TextLayout, AlignsTheBlockInsideTheRectangleByAnchor) {
    const Font& f = UiFont();
    const Vec2 rect(300, 120);
    // Baselines are measured up from the rectangle's bottom. Upper alignment puts the block's top
    // at 120; lower puts it at the block's own height; middle puts it at (120 + block) / 2, so a
    // block 30 high would have its top at 75. The ascent is then taken off each.
    const float w = Width(f, U"Hi", 24), asc = f.Ascent(24), block = f.Ascent(24) + f.Descent(24);
    struct Case {
        TextAnchor anchor;
        float x, baseline;
    } cases[] = {
        {TextAnchor::UpperLeft, 0, rect.y - asc},
        {TextAnchor::UpperRight, rect.x - w, rect.y - asc},
        {TextAnchor::MiddleCenter, (rect.x - w) / 2, (rect.y + block) / 2 - asc},
        {TextAnchor::LowerLeft, 0, block - asc},
        {TextAnchor::LowerCenter, (rect.x - w) / 2, block - asc},
    };
    for (const auto& c : cases) {
        TextSettings s;
        s.fontSize = 24;
        s.alignment = c.anchor;
        auto r = LayoutText(f, "Hi", s, rect);
        // Stops here if the count is wrong, since the checks below index the first glyph.
        ASSERT_EQ(r.glyphs.size(), 2u);
        EXPECT_NEAR(r.glyphs[0].pen.x, c.x, 1e-3) << static_cast<int>(c.anchor);
        EXPECT_NEAR(r.glyphs[0].pen.y, c.baseline, 1e-3) << static_cast<int>(c.anchor);
    }
}

TEST(GlyphAtlas, CachesGlyphsPerSizeAndStartsOverWhenFull) {
    GlyphAtlas atlas(Font::Default(), 64);
    // A copy, so it keeps the first coordinates to compare with after the atlas has changed.
    const AtlasGlyph a = atlas.Get(U'A', 20);
    std::uint64_t v = atlas.Version();
    EXPECT_EQ(atlas.Get(U'A', 20.2f).uvMin, a.uvMin); // same whole-pixel size: cached
    EXPECT_EQ(atlas.Version(), v);
    EXPECT_GT(a.uvMax.x, a.uvMin.x);
    EXPECT_LE(a.uvMax.y, 1.f);
    // The size is part of the cache key: the same letter at 30 gets an entry of its own.
    EXPECT_NE(atlas.Get(U'A', 30).width, a.width);

    for (char32_t c = U'B'; c <= U'Z'; ++c)
        atlas.Get(c, 20); // far more than a 64x64 image holds
    // The calls above asked for 27 different glyphs. Fewer than 26 in the atlas shows that it was
    // emptied on the way.
    EXPECT_LT(atlas.GlyphCount(), 26u);
    // After starting over, a glyph must still get coordinates inside the image.
    const AtlasGlyph z = atlas.Get(U'Z', 20);
    EXPECT_LE(z.uvMax.x, 1.f);
    EXPECT_LE(z.uvMax.y, 1.f);
    auto rgba = atlas.Rgba();
    EXPECT_EQ(rgba.size(), 64u * 64u * 4u);
}

TEST(GlyphAtlas, AGlyphLandsInTheImageAsRasterisedAndItsRowsAreMarkedChanged) {
    GlyphAtlas atlas(Font::Default(), 128);
    atlas.Get(U'W', 17); // not at the image's corner: the second glyph sits to its right
    // Forgets the rows W touched, so the range read at the end comes from the second glyph alone.
    atlas.ClearDirty();
    const AtlasGlyph g = atlas.Get(U'g', 23);
    const GlyphBitmap b = Font::Default()->Rasterize(U'g', 23);
    ASSERT_GT(b.width, 0);
    ASSERT_EQ(g.width, b.width);
    ASSERT_EQ(g.height, b.height);
    // Turns texture coordinates back into pixels; rounding removes the float error of dividing by
    // 128 and multiplying again.
    const int x0 = static_cast<int>(std::lround(g.uvMin.x * 128)),
              y0 = static_cast<int>(std::lround(g.uvMin.y * 128));
    // In column 0 a mistake in the horizontal offset could go unnoticed, so the glyph must not be
    // there.
    EXPECT_GT(x0, 0);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            ASSERT_EQ(atlas.Coverage()[static_cast<size_t>(y0 + y) * 128 + x0 + x],
                      b.alpha[static_cast<size_t>(y) * b.width + x])
                << x << "," << y;
    const auto [first, last] = atlas.DirtyRows();
    EXPECT_LE(first, y0);
    // The end of the range is one past the last row changed. The range may be wider than the glyph
    // but not narrower.
    EXPECT_GE(last, y0 + b.height);
}

TEST(TextLayout, ALayoutIntoAKeptResultIsTheFreshLayoutWhateverItHeldBefore) {
    const Font& f = UiFont();
    const float hello = Width(f, U"hello", 20);
    struct Case {
        const char* text;
        bool wrap;
        TextAnchor alignment;
        float width;
    };
    // Long then short, wrapped then not, breaks, trailing spaces and line ends: each laid out into
    // the result the one before filled.
    const Case cases[] = {
        {"hello world again and again", true, TextAnchor::UpperLeft, hello * 1.5f},
        {"Hi", true, TextAnchor::MiddleCenter, 200},
        {"abcdefghijklmnop", true, TextAnchor::LowerRight, hello},
        {"one  \ntwo\r\n\nthree   ", false, TextAnchor::UpperCenter, hello},
        {"  leading spaces then words", true, TextAnchor::UpperRight, hello * 2},
        {"", true, TextAnchor::UpperLeft, 100},
        {"caf\xc3\xa9 \xe2\x82\xac", true, TextAnchor::MiddleLeft, 300},
    };
    // Declared outside the loop so that each case inherits the glyphs and lines of the one before.
    // Anything not reset would show as a wrong count or a stale entry.
    TextLayoutResult kept;
    for (const Case& c : cases) {
        TextSettings s;
        s.fontSize = 20;
        s.wrap = c.wrap;
        s.alignment = c.alignment;
        const TextLayoutResult fresh = LayoutText(f, c.text, s, Vec2(c.width, 120));
        LayoutText(f, c.text, s, Vec2(c.width, 120), kept);
        // The counts are asserted first because the loop indexes both results together.
        ASSERT_EQ(kept.glyphs.size(), fresh.glyphs.size()) << c.text;
        for (std::size_t i = 0; i < fresh.glyphs.size(); ++i) {
            EXPECT_EQ(kept.glyphs[i].codepoint, fresh.glyphs[i].codepoint) << c.text;
            // Pens are compared exactly, without a tolerance, since both calls are given the same
            // input.
            EXPECT_EQ(kept.glyphs[i].pen, fresh.glyphs[i].pen) << c.text;
            EXPECT_EQ(kept.glyphs[i].line, fresh.glyphs[i].line) << c.text;
        }
        ASSERT_EQ(kept.lines.size(), fresh.lines.size()) << c.text;
        for (std::size_t i = 0; i < fresh.lines.size(); ++i) {
            EXPECT_EQ(kept.lines[i].firstGlyph, fresh.lines[i].firstGlyph) << c.text;
            EXPECT_EQ(kept.lines[i].glyphCount, fresh.lines[i].glyphCount) << c.text;
            EXPECT_FLOAT_EQ(kept.lines[i].width, fresh.lines[i].width) << c.text;
        }
        EXPECT_EQ(kept.size, fresh.size) << c.text;
    }
}
