#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <map>

ENGINE_DEFINE_COMPONENT_NAMED(engine::ui::Text, "Text")

namespace engine::ui {
namespace {

// One atlas and its texture per font for the run.
struct FontTexture {
    std::unique_ptr<GlyphAtlas> atlas;
    TexturePtr texture;
    std::uint64_t uploaded = 0;
};

FontTexture& AtlasFor(const std::shared_ptr<Font>& font) {
    static std::map<const Font*, FontTexture> atlases; // fonts are few; they live for the run
    FontTexture& ft = atlases[font.get()];
    if (!ft.atlas) ft.atlas = std::make_unique<GlyphAtlas>(font, 1024);
    return ft;
}

// The atlas image has its first row at the top; textures count rows from the bottom. Writes the
// coverage of atlas rows [first, last) as the alpha of white RGBA pixels (their colour is left).
void WriteFlippedRows(const GlyphAtlas& atlas, int first, int last, std::vector<std::uint8_t>& rgba) {
    const int n = atlas.Size();
    const auto& cov = atlas.Coverage();
    for (int y = first; y < last; ++y) {
        std::uint8_t* row = rgba.data() + static_cast<std::size_t>(n - 1 - y) * n * 4;
        const std::uint8_t* src = cov.data() + static_cast<std::size_t>(y) * n;
        for (int x = 0; x < n; ++x)
            row[x * 4 + 3] = src[x];
    }
}

std::vector<std::uint8_t> FlippedRgba(const GlyphAtlas& atlas) {
    const int n = atlas.Size();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n) * n * 4, 255);
    WriteFlippedRows(atlas, 0, n, out);
    return out;
}

} // namespace

void ReserveLayout(std::string& text, TextLayoutResult& layout) {
    constexpr std::size_t kChars = 48, kLines = 4;
    text.reserve(std::max(text.capacity(), kChars));
    layout.glyphs.reserve(std::max(layout.glyphs.capacity(), kChars));
    layout.lines.reserve(std::max(layout.lines.capacity(), kLines));
}

void DrawText(Draw2D& draw, const std::shared_ptr<Font>& font, const std::string& text,
              const TextSettings& settings, const Rect& screen, const Color& colour) {
    if (!font || text.empty() || colour.a <= 0 || settings.fontSize <= 0) return;
    DrawLayout(draw, font, LayoutText(*font, text, settings, screen.size()), settings.fontSize, screen,
               colour);
}

void DrawLayout(Draw2D& draw, const std::shared_ptr<Font>& font, const TextLayoutResult& layout,
                float pixelSize, const Rect& screen, const Color& colour) {
    if (!font || layout.glyphs.empty() || colour.a <= 0 || pixelSize <= 0) return;
    const TextSettings settings{pixelSize};
    FontTexture& ft = AtlasFor(font);
    struct Quad {
        Rect r, uv;
    };
    static std::vector<Quad> quads = [] { // kept for its storage (drawing text never nests)
        std::vector<Quad> q;
        q.reserve(256);
        return q;
    }();
    quads.reserve(layout.glyphs.size());
    for (int attempt = 0; attempt < 2; ++attempt) {
        quads.clear();
        const std::uint64_t restarts = ft.atlas->Restarts();
        for (const PlacedGlyph& g : layout.glyphs) {
            const AtlasGlyph& a = ft.atlas->Get(g.codepoint, settings.fontSize);
            if (a.width == 0) continue;
            const float x = screen.x + g.pen.x + a.offsetX, top = screen.y + g.pen.y + a.offsetY;
            quads.push_back({Rect(x, top - a.height, float(a.width), float(a.height)),
                             Rect(a.uvMin.x, 1.f - a.uvMax.y, a.uvMax.x - a.uvMin.x, a.uvMax.y - a.uvMin.y)});
        }
        // A full atlas started over while this text was placed: earlier quads point at stale places.
        if (ft.atlas->Restarts() == restarts) break;
    }
    if (!ft.texture) {
        ft.texture = Texture::Create(ft.atlas->Size(), ft.atlas->Size(), FlippedRgba(*ft.atlas));
    } else if (ft.uploaded != ft.atlas->Version()) {
        // Only the rows that changed, written into the texture's own pixels (their colour stays white).
        const auto [first, last] = ft.atlas->DirtyRows();
        WriteFlippedRows(*ft.atlas, first, last, ft.texture->EditPixels());
    }
    ft.atlas->ClearDirty();
    ft.uploaded = ft.atlas->Version();
    for (const Quad& q : quads)
        draw.Image(q.r, ft.texture, q.uv, colour);
}

Text::LayoutCache::LayoutCache() {
    ReserveLayout(text, layout);
}

std::shared_ptr<Font> Text::activeFont() const {
    return font ? font : Font::Default();
}

Vec2 Text::PreferredSize() const {
    auto f = activeFont();
    return f ? MeasureText(*f, text, static_cast<float>(fontSize), lineSpacing) : Vec2(0, 0);
}

void Text::DrawAt(Draw2D& draw, const Rect& screen, Vec2 pixelScale, const Color& colour) {
    auto f = activeFont();
    if (!f) return;
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize) * pixelScale.y; // lay out in pixels for crisp glyphs
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    if (text.empty() || s.fontSize <= 0) return;
    // Layout is redone only when what it depends on changes (outline copies and still frames reuse it).
    LayoutCache& c = cache;
    if (!c.valid || c.font != f.get() || c.text != text || c.settings.fontSize != s.fontSize ||
        c.settings.alignment != s.alignment || c.settings.wrap != s.wrap ||
        c.settings.lineSpacing != s.lineSpacing || c.size != screen.size()) {
        LayoutText(*f, text, s, screen.size(), c.layout);
        c.font = f.get();
        c.text = text;
        c.settings = s;
        c.size = screen.size();
        c.valid = true;
    }
    DrawLayout(draw, f, c.layout, s.fontSize, screen, colour);
}

} // namespace engine::ui
