#pragma once
// A TrueType font loaded from a file: metrics, kerning and glyph rasterisation at any pixel size.
// Used from the main thread only (it caches metrics as they are asked for).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

/// One rasterised glyph: an 8-bit coverage bitmap and where it sits relative to the pen.
struct GlyphBitmap {
    int width = 0, height = 0;
    int offsetX = 0;                 ///< left edge relative to the pen position, pixels
    int offsetY = 0;                 ///< top edge above the baseline, pixels (y up)
    std::vector<std::uint8_t> alpha; ///< width * height coverage values, rows top to bottom
};

/// Where a glyph's bitmap sits, without the bitmap (as in GlyphBitmap; 0 x 0 for a blank glyph).
struct GlyphBox {
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
};

class Font {
public:
    /// Loads a .ttf file. Returns null and sets `error` (naming the file) when it cannot.
    static std::shared_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
    /// Builds a font from the bytes of a .ttf file. Returns null when they are not a font.
    static std::shared_ptr<Font> FromMemory(std::vector<std::uint8_t> bytes, std::string name);
    /// The bundled UI font, loaded once. Null (with a logged-to-stderr message) when the file is missing.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return name; }
    /// Distance from the baseline up to the top of the tallest glyphs, pixels at `size`.
    float Ascent(float size) const;
    /// Distance from the baseline down to the bottom of the lowest glyphs (positive), pixels.
    float Descent(float size) const;
    /// Baseline to baseline distance of two lines, pixels.
    float LineHeight(float size) const;
    float Advance(char32_t codepoint, float size) const;
    float Kerning(char32_t left, char32_t right, float size) const;
    bool HasGlyph(char32_t codepoint) const;
    GlyphBitmap Rasterize(char32_t codepoint, float size) const;
    GlyphBox Box(char32_t codepoint, float size) const;
    /// Rasterises the glyph of `box` (from Box at the same size) into `out`, rows of `stride` bytes
    /// from the top, every byte of the box written. Works in the font's own scratch memory: no heap
    /// allocation once it has room for a glyph of that size.
    void RasterizeInto(char32_t codepoint, float size, const GlyphBox& box, std::uint8_t* out,
                       int stride) const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string name;
};

/// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);
/// The same into `out` (replacing what it held, reusing its storage).
void DecodeUtf8(const std::string& text, std::u32string& out);

} // namespace engine::ui
