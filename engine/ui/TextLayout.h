#pragma once
// Lays a string out in a rectangle: explicit and word-wrapped line breaks, alignment, kerning.
// Pure geometry over a Font, so it is testable without a window.
#include "engine/math/Math.h"
#include "engine/ui/TextAnchor.h"

#include <string>
#include <vector>

namespace engine::ui {

class Font;

struct TextSettings {
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;        ///< break lines that are wider than the rectangle (at spaces, else anywhere)
    float lineSpacing = 1.f; ///< multiplier on the font's line height
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    Vec2 pen{0, 0}; ///< pen position on the baseline, relative to the rectangle's lower-left corner (y up)
    int line = 0;
};

struct TextLine {
    std::size_t firstGlyph = 0, glyphCount = 0;
    float width = 0; ///< advance width of the line's visible characters, pixels
    float baseline = 0;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs; ///< visible glyphs only (no spaces or line breaks)
    std::vector<TextLine> lines;
    Vec2 size{0, 0}; ///< width of the widest line and height of the block of lines, pixels
};

/// Lays `text` (UTF-8) out in a rectangle of `rectSize` pixels.
TextLayoutResult LayoutText(const Font& font, const std::string& text, const TextSettings& settings,
                            Vec2 rectSize);
/// The same into `out` (replacing what it held, reusing its storage: no allocation once it has grown).
void LayoutText(const Font& font, const std::string& text, const TextSettings& settings, Vec2 rectSize,
                TextLayoutResult& out);
/// Size of the text laid out without wrapping (its preferred size).
Vec2 MeasureText(const Font& font, const std::string& text, float fontSize, float lineSpacing = 1.f);

} // namespace engine::ui
