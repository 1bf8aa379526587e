/*
 * Serves glyphs from one coverage image through a fixed hash table keyed by code point and pixel
 * size. A miss asks the font for the glyph's box, packs it onto a shelf, rasterises it there and
 * stores the result, blank glyphs included. When the table or the image runs out of room, both are
 * emptied together, since table entries point into the image.
 */
#include "engine/ui/GlyphAtlas.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
constexpr int kPadding = 1;              // keeps neighbours from bleeding in under linear filtering
constexpr std::size_t kSlotCount = 4096; // kMaxGlyphs is three quarters of it: probes stay short
static_assert(GlyphAtlas::kMaxGlyphs * 4 == kSlotCount * 3);
} // namespace

GlyphAtlas::GlyphAtlas(std::shared_ptr<Font> font_, int size_)
    : font(std::move(font_)), size(std::max(size_, 16)), coverage(static_cast<std::size_t>(size) * size, 0),
      slots(kSlotCount) {
    Dirty(0, size);
}

void GlyphAtlas::Clear() {
    std::fill(coverage.begin(), coverage.end(), 0);
    std::fill(slots.begin(), slots.end(), Slot{});
    count = 0;
    shelfX = shelfY = shelfHeight = 0;
    Dirty(0, size);
    ++version;
    ++restarts;
}

GlyphAtlas::Slot& GlyphAtlas::Find(std::uint64_t key) {
    // The shift leaves the top 12 bits, 0 to 4095, which matches kSlotCount; change the two
    // together. Probing ends because a quarter of the slots stay unused.
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 52) & (kSlotCount - 1);
    while (slots[i].used && slots[i].key != key)
        i = (i + 1) & (kSlotCount - 1);
    return slots[i];
}

// Keeps one range covering all changes: rows 0 to 10 and then 50 to 60 give 0 to 60.
void GlyphAtlas::Dirty(int first, int last) {
    if (dirtyFirst == dirtyLast) {
        dirtyFirst = first;
        dirtyLast = last;
    } else {
        dirtyFirst = std::min(dirtyFirst, first);
        dirtyLast = std::max(dirtyLast, last);
    }
}

// Fills a shelf left to right, then opens the next one below its tallest glyph. In a 16 pixel
// image a 10 wide glyph moves shelfX to 11, so a 5 wide one (11 + 5 + 1 = 17) starts a new shelf.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + kPadding > size || h + kPadding > size) return false;
    if (shelfX + w + kPadding > size) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + h + kPadding > size) return false;
    x = shelfX;
    y = shelfY;
    shelfX += w + kPadding;
    shelfHeight = std::max(shelfHeight, h + kPadding);
    return true;
}

const AtlasGlyph& GlyphAtlas::Get(char32_t codepoint, float pixelSize) {
    const int px = std::max(1, static_cast<int>(std::lround(pixelSize)));
    const std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 32) | static_cast<std::uint32_t>(px);
    Slot* slot = &Find(key);
    if (slot->used) return slot->glyph;
    if (count >= kMaxGlyphs) { // the table is full: start over as when the image is
        Clear();
        slot = &Find(key);
    }

    const GlyphBox box = font->Box(codepoint, static_cast<float>(px));
    AtlasGlyph g;
    g.width = box.width;
    g.height = box.height;
    g.offsetX = box.offsetX;
    g.offsetY = box.offsetY;
    if (box.width > 0) {
        int x = 0, y = 0;
        if (!Place(box.width, box.height, x, y)) {
            Clear();
            // Clearing emptied the probe chain, so the slot found earlier may no longer be where a
            // lookup of this key would stop.
            slot = &Find(key);
            if (!Place(box.width, box.height, x, y)) g = AtlasGlyph{}; // too big for the image
        }
        if (g.width > 0) {
            font->RasterizeInto(codepoint, static_cast<float>(px), box,
                                coverage.data() + static_cast<std::ptrdiff_t>(y) * size + x, size);
            const float inv = 1.f / static_cast<float>(size);
            g.uvMin = Vec2(x * inv, y * inv);
            g.uvMax = Vec2((x + box.width) * inv, (y + box.height) * inv);
            Dirty(y, y + box.height);
            ++version;
        }
    }
    slot->key = key;
    slot->used = true;
    slot->glyph = g;
    ++count;
    return slot->glyph;
}

std::vector<std::uint8_t> GlyphAtlas::Rgba() const {
    std::vector<std::uint8_t> out(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i)
        out[i * 4 + 3] = coverage[i];
    return out;
}

} // namespace engine::ui
