#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <limits>

namespace engine::ui {
namespace {

struct RawLine {
    std::u32string chars;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

float Width(const Font& font, const std::u32string& s, float size) {
    float w = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        w += font.Advance(s[i], size);
        if (i + 1 < s.size()) w += font.Kerning(s[i], s[i + 1], size);
    }
    return w;
}

// Trailing spaces do not count towards a line's width, so right and centre alignment line up.
std::u32string TrimRight(std::u32string s) {
    while (!s.empty() && IsSpace(s.back()))
        s.pop_back();
    return s;
}

// Splits one paragraph (no '\n') into lines no wider than maxWidth.
void WrapParagraph(const Font& font, const std::u32string& para, float size, float maxWidth,
                   std::vector<RawLine>& out) {
    std::u32string line;
    std::size_t i = 0;
    while (i < para.size()) {
        // Next word with the spaces that precede it.
        std::size_t j = i;
        while (j < para.size() && IsSpace(para[j]))
            ++j;
        while (j < para.size() && !IsSpace(para[j]))
            ++j;
        std::u32string word = para.substr(i, j - i);
        std::u32string candidate = line + word;
        if (line.empty() || Width(font, TrimRight(candidate), size) <= maxWidth) {
            line = candidate;
        } else {
            out.push_back({TrimRight(line)});
            std::size_t k = 0;
            while (k < word.size() && IsSpace(word[k]))
                ++k;
            line = word.substr(k);
        }
        // A single word wider than the line is broken between characters.
        while (Width(font, TrimRight(line), size) > maxWidth && line.size() > 1) {
            std::size_t fit = 1;
            while (fit < line.size() && Width(font, line.substr(0, fit + 1), size) <= maxWidth)
                ++fit;
            out.push_back({line.substr(0, fit)});
            line = line.substr(fit);
        }
        i = j;
    }
    out.push_back({TrimRight(line)});
}

std::vector<RawLine> BreakLines(const Font& font, const std::u32string& text, float size, bool wrap,
                                float maxWidth) {
    std::vector<RawLine> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(U'\n', start);
        std::u32string para =
            text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        if (wrap)
            WrapParagraph(font, para, size, maxWidth, lines);
        else
            lines.push_back({TrimRight(para)});
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

} // namespace

TextLayoutResult LayoutText(const Font& font, const std::string& text, const TextSettings& settings,
                            Vec2 rectSize) {
    TextLayoutResult result;
    const float size = settings.fontSize;
    if (text.empty() || size <= 0) return result;
    const float maxWidth = settings.wrap ? std::max(rectSize.x, 0.f) : std::numeric_limits<float>::max();
    std::vector<RawLine> raw = BreakLines(font, DecodeUtf8(text), size, settings.wrap, maxWidth);

    const float ascent = font.Ascent(size), descent = font.Descent(size);
    const float step = font.LineHeight(size) * settings.lineSpacing;
    const float blockHeight = ascent + descent + step * static_cast<float>(raw.size() - 1);

    const int column = static_cast<int>(settings.alignment) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(settings.alignment) / 3;    // 0 upper, 1 middle, 2 lower
    float top = row == 0 ? rectSize.y : row == 1 ? (rectSize.y + blockHeight) * 0.5f : blockHeight;

    float widest = 0;
    for (std::size_t l = 0; l < raw.size(); ++l) {
        const std::u32string& chars = raw[l].chars;
        TextLine line;
        line.width = Width(font, chars, size);
        line.baseline = top - ascent - step * static_cast<float>(l);
        line.firstGlyph = result.glyphs.size();
        widest = std::max(widest, line.width);
        float x = column == 0 ? 0 : column == 1 ? (rectSize.x - line.width) * 0.5f : rectSize.x - line.width;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (!IsSpace(chars[i]))
                result.glyphs.push_back({chars[i], Vec2(x, line.baseline), static_cast<int>(l)});
            x += font.Advance(chars[i], size);
            if (i + 1 < chars.size()) x += font.Kerning(chars[i], chars[i + 1], size);
        }
        line.glyphCount = result.glyphs.size() - line.firstGlyph;
        result.lines.push_back(line);
    }
    result.size = Vec2(widest, blockHeight);
    return result;
}

Vec2 MeasureText(const Font& font, const std::string& text, float fontSize, float lineSpacing) {
    TextSettings s;
    s.fontSize = fontSize;
    s.wrap = false;
    s.lineSpacing = lineSpacing;
    return LayoutText(font, text, s, Vec2(0, 0)).size;
}

} // namespace engine::ui
