#pragma once
// Caches rasterised glyphs of one font in a single coverage image (shelf packing), so a frame's
// text draws from one texture. The image is CPU-side; the renderer uploads it when `Version` changes.
// A glyph seen for the first time (a name tag at a new distance, a score's new digit) is rasterised
// straight into the image and listed in a table of fixed size: no heap allocation in a frame.
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

class Font;

struct AtlasGlyph {
    Vec2 uvMin{0, 0},
        uvMax{0, 0}; ///< texture coordinates, v grows downwards (row 0 is the image's first row)
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0; ///< as in GlyphBitmap
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(std::shared_ptr<Font> font, int size = 1024);

    /// The glyph at a pixel size (rounded to whole pixels), rasterised on first use. When the image
    /// is full it is cleared and refilled, which bumps Version(); glyphs fetched earlier are stale.
    const AtlasGlyph& Get(char32_t codepoint, float pixelSize);

    const Font& GetFont() const { return *font; }
    int Size() const { return size; }
    const std::vector<std::uint8_t>& Coverage() const { return coverage; }
    /// The image as RGBA, white with coverage in alpha, for texture upload.
    std::vector<std::uint8_t> Rgba() const;
    /// Grows whenever the image changes.
    std::uint64_t Version() const { return version; }
    std::size_t GlyphCount() const { return count; }
    /// Grows each time the image (or the glyph table) was full and started over.
    std::uint64_t Restarts() const { return restarts; }
    /// Rows of the image [first, last) changed since ClearDirty (first == last: none).
    std::pair<int, int> DirtyRows() const { return {dirtyFirst, dirtyLast}; }
    void ClearDirty() { dirtyFirst = dirtyLast = 0; }

    /// Glyphs the table holds before the atlas starts over.
    static constexpr std::size_t kMaxGlyphs = 3072;

private:
    struct Slot {
        std::uint64_t key = 0;
        bool used = false;
        AtlasGlyph glyph;
    };
    void Clear();
    bool Place(int w, int h, int& x, int& y);
    Slot& Find(std::uint64_t key);
    void Dirty(int first, int last);

    std::shared_ptr<Font> font;
    int size;
    std::vector<std::uint8_t> coverage;
    std::vector<Slot> slots; // open addressing, a power of two a third larger than kMaxGlyphs
    std::size_t count = 0;
    int dirtyFirst = 0, dirtyLast = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    std::uint64_t version = 1;
    std::uint64_t restarts = 0;
};

} // namespace engine::ui
