/*
 * Turns UTF-8 text into glyph pen positions and line records, in pixels with y up. LayoutText
 * decodes the string, BreakLines cuts it into index ranges (through WrapParagraph when wrapping),
 * and each range is then measured and placed by alignment. MeasureText takes the same path without
 * wrapping and keeps only the size. The decoded text and the ranges sit in function statics shared
 * by all calls, so two layouts must not run at once.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <limits>

namespace engine::ui {
namespace {

// A line is a range [begin, end) of the decoded text: breaking and trimming move its ends, so
// laying text out copies no strings.
struct Range {
    std::size_t begin = 0, end = 0;
    std::size_t size() const { return end - begin; }
    bool empty() const { return end == begin; }
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

float Width(const Font& font, const std::u32string& s, Range r, float size) {
    float w = 0;
    for (std::size_t i = r.begin; i < r.end; ++i) {
        w += font.Advance(s[i], size);
        // Kerning counts only between characters inside the range, so a line's last character is
        // not kerned against the next line's first.
        if (i + 1 < r.end) w += font.Kerning(s[i], s[i + 1], size);
    }
    return w;
}

// Trailing spaces do not count towards a line's width, so right and centre alignment line up.
Range TrimRight(const std::u32string& s, Range r) {
    while (!r.empty() && IsSpace(s[r.end - 1]))
        --r.end;
    return r;
}

// Splits one paragraph (no '\n') into lines no wider than maxWidth. The line being built always
// ends where the paragraph has been read to.
void WrapParagraph(const Font& font, const std::u32string& s, Range para, float size, float maxWidth,
                   std::vector<Range>& out) {
    Range line{para.begin, para.begin};
    std::size_t i = para.begin;
    while (i < para.end) {
        // Next word with the spaces that precede it.
        std::size_t j = i;
        while (j < para.end && IsSpace(s[j]))
            ++j;
        while (j < para.end && !IsSpace(s[j]))
            ++j;
        const Range word{i, j};
        const Range candidate{line.empty() ? word.begin : line.begin, j};
        // An empty line takes the word whatever its width; the loop below cuts it if it is too
        // wide. Measuring the trimmed candidate keeps trailing spaces from pushing a word to the
        // next line.
        if (line.empty() || Width(font, s, TrimRight(s, candidate), size) <= maxWidth) {
            line = candidate;
        } else {
            out.push_back(TrimRight(s, line));
            // The spaces at the break are dropped, so the new line starts at its word. Spaces that
            // open the paragraph are kept.
            std::size_t k = word.begin;
            while (k < word.end && IsSpace(s[k]))
                ++k;
            line = Range{k, word.end};
        }
        // A single word wider than the line is broken between characters.
        while (Width(font, s, TrimRight(s, line), size) > maxWidth && line.size() > 1) {
            // Starting at 1 guarantees progress even when no character fits. With characters 10
            // wide and a maxWidth of 25, "abcdef" gives "ab" and "cd", and "ef" stays as the line
            // that later words may join.
            std::size_t fit = 1;
            while (fit < line.size() &&
                   Width(font, s, Range{line.begin, line.begin + fit + 1}, size) <= maxWidth)
                ++fit;
            out.push_back(Range{line.begin, line.begin + fit});
            line.begin += fit;
        }
        i = j;
    }
    // Runs for an empty paragraph too, so a blank line still gets its own range and height.
    out.push_back(TrimRight(s, line));
}

void BreakLines(const Font& font, const std::u32string& text, float size, bool wrap, float maxWidth,
                std::vector<Range>& lines) {
    lines.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(U'\n', start);
        Range para{start, end == std::u32string::npos ? text.size() : end};
        // Drops the '\r' of a Windows line ending.
        if (!para.empty() && text[para.end - 1] == U'\r') --para.end;
        if (wrap)
            WrapParagraph(font, text, para, size, maxWidth, lines);
        else
            lines.push_back(TrimRight(text, para));
        // Checked after the push, so there is always at least one line, and text ending in '\n'
        // gets a last empty one.
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
}

} // namespace

TextLayoutResult LayoutText(const Font& font, const std::string& text, const TextSettings& settings,
                            Vec2 rectSize) {
    TextLayoutResult result;
    LayoutText(font, text, settings, rectSize, result);
    return result;
}

void LayoutText(const Font& font, const std::string& text, const TextSettings& settings, Vec2 rectSize,
                TextLayoutResult& result) {
    // Cleared before the early return, so empty text leaves no glyphs from the previous layout.
    result.glyphs.clear();
    result.lines.clear();
    result.size = Vec2(0, 0);
    const float size = settings.fontSize;
    if (text.empty() || size <= 0) return;
    const float maxWidth = settings.wrap ? std::max(rectSize.x, 0.f) : std::numeric_limits<float>::max();
    // Kept for their storage: laying text out never nests.
    static std::u32string chars = [] {
        std::u32string c;
        c.reserve(256);
        return c;
    }();
    static std::vector<Range> raw = [] {
        std::vector<Range> r;
        r.reserve(16);
        return r;
    }();
    DecodeUtf8(text, chars);
    BreakLines(font, chars, size, settings.wrap, maxWidth, raw);

    const float ascent = font.Ascent(size), descent = font.Descent(size);
    const float step = font.LineHeight(size) * settings.lineSpacing;
    const float blockHeight = ascent + descent + step * static_cast<float>(raw.size() - 1);

    // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(settings.alignment) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(settings.alignment) / 3;    // 0 upper, 1 middle, 2 lower
    // The block's top edge, y up. For a rectangle 100 high and a block of 40 it is 100, 70 or 40.
    float top = row == 0 ? rectSize.y : row == 1 ? (rectSize.y + blockHeight) * 0.5f : blockHeight;

    float widest = 0;
    for (std::size_t l = 0; l < raw.size(); ++l) {
        const Range r = raw[l];
        TextLine line;
        line.width = Width(font, chars, r, size);
        line.baseline = top - ascent - step * static_cast<float>(l);
        line.firstGlyph = result.glyphs.size();
        widest = std::max(widest, line.width);
        float x = column == 0 ? 0 : column == 1 ? (rectSize.x - line.width) * 0.5f : rectSize.x - line.width;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            // Spaces get no glyph but still advance the pen. The advances and kerning must match
            // Width, or centred and right-aligned lines would be off.
            if (!IsSpace(chars[i]))
                result.glyphs.push_back({chars[i], Vec2(x, line.baseline), static_cast<int>(l)});
            x += font.Advance(chars[i], size);
            if (i + 1 < r.end) x += font.Kerning(chars[i], chars[i + 1], size);
        }
        line.glyphCount = result.glyphs.size() - line.firstGlyph;
        result.lines.push_back(line);
    }
    result.size = Vec2(widest, blockHeight);
}

Vec2 MeasureText(const Font& font, const std::string& text, float fontSize, float lineSpacing) {
    TextSettings s;
    s.fontSize = fontSize;
    s.wrap = false;
    s.lineSpacing = lineSpacing;
    // Without wrapping the rectangle only shifts positions, so a zero size does not affect the
    // result.
    return LayoutText(font, text, s, Vec2(0, 0)).size;
}

} // namespace engine::ui
