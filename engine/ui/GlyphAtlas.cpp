#include "engine/ui/GlyphAtlas.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
constexpr int kPadding = 1; // keeps neighbours from bleeding in under linear filtering
}

GlyphAtlas::GlyphAtlas(std::shared_ptr<Font> font_, int size_)
    : font(std::move(font_)), size(std::max(size_, 16)), coverage(static_cast<std::size_t>(size) * size, 0) {}

void GlyphAtlas::Clear() {
    std::fill(coverage.begin(), coverage.end(), 0);
    glyphs.clear();
    shelfX = shelfY = shelfHeight = 0;
    ++version;
    ++restarts;
}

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
    int px = std::max(1, static_cast<int>(std::lround(pixelSize)));
    auto key = std::make_pair(codepoint, px);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;

    GlyphBitmap bitmap = font->Rasterize(codepoint, static_cast<float>(px));
    AtlasGlyph g;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.offsetX = bitmap.offsetX;
    g.offsetY = bitmap.offsetY;
    if (bitmap.width > 0) {
        int x = 0, y = 0;
        if (!Place(bitmap.width, bitmap.height, x, y)) {
            Clear();
            if (!Place(bitmap.width, bitmap.height, x, y)) return glyphs[key] = AtlasGlyph{}; // too big
        }
        for (int row = 0; row < bitmap.height; ++row)
            std::copy_n(bitmap.alpha.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                        coverage.begin() + static_cast<std::ptrdiff_t>(y + row) * size + x);
        float inv = 1.f / static_cast<float>(size);
        g.uvMin = Vec2(x * inv, y * inv);
        g.uvMax = Vec2((x + bitmap.width) * inv, (y + bitmap.height) * inv);
        ++version;
    }
    return glyphs[key] = g;
}

std::vector<std::uint8_t> GlyphAtlas::Rgba() const {
    std::vector<std::uint8_t> out(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i)
        out[i * 4 + 3] = coverage[i];
    return out;
}

} // namespace engine::ui
