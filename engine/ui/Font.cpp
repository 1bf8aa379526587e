#include "engine/ui/Font.h"

#include "engine/core/Paths.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_map>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::ui {

struct Font::Impl {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Font-unit metrics by code point: the table look-ups behind them are slow and text repeats.
    std::unordered_map<char32_t, int> advances;
    std::unordered_map<std::uint64_t, int> kerning;
};

Font::Font() : impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> bytes, std::string name) {
    if (bytes.size() < 12) return nullptr;
    std::shared_ptr<Font> font(new Font());
    font->impl->bytes = std::move(bytes);
    font->name = std::move(name);
    const unsigned char* data = font->impl->bytes.data();
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || static_cast<std::size_t>(offset) >= font->impl->bytes.size()) return nullptr;
    if (!stbtt_InitFont(&font->impl->info, data, offset)) return nullptr;
    stbtt_GetFontVMetrics(&font->impl->info, &font->impl->ascent, &font->impl->descent, &font->impl->lineGap);
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font file " + path;
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto font = FromMemory(std::move(bytes), path);
    if (!font && error) *error = "not a TrueType font: " + path;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = [] {
        std::string error;
        auto f = Load(AssetsDir() + "/fonts/DejaVuSans.ttf", &error);
        if (!f) std::fprintf(stderr, "UI font unavailable: %s\n", error.c_str());
        return f;
    }();
    return font;
}

static float Scale(const stbtt_fontinfo& info, float size) {
    return stbtt_ScaleForPixelHeight(&info, size);
}

float Font::Ascent(float size) const {
    return impl->ascent * Scale(impl->info, size);
}
float Font::Descent(float size) const {
    return -impl->descent * Scale(impl->info, size);
}
float Font::LineHeight(float size) const {
    return (impl->ascent - impl->descent + impl->lineGap) * Scale(impl->info, size);
}

float Font::Advance(char32_t codepoint, float size) const {
    auto [it, fresh] = impl->advances.try_emplace(codepoint, 0);
    if (fresh) {
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&impl->info, static_cast<int>(codepoint), &it->second, &bearing);
    }
    return it->second * Scale(impl->info, size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto [it, fresh] = impl->kerning.try_emplace(key, 0);
    if (fresh)
        it->second =
            stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(left), static_cast<int>(right));
    return it->second * Scale(impl->info, size);
}

bool Font::HasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl->info, static_cast<int>(codepoint)) != 0;
}

GlyphBitmap Font::Rasterize(char32_t codepoint, float size) const {
    GlyphBitmap g;
    float scale = Scale(impl->info, size);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&impl->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.offsetX = x0;
    g.offsetY = -y0;
    if (g.width <= 0 || g.height <= 0) {
        g.width = g.height = 0;
        return g;
    }
    g.alpha.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    stbtt_MakeCodepointBitmap(&impl->info, g.alpha.data(), g.width, g.height, g.width, scale, scale,
                              static_cast<int>(codepoint));
    return g;
}

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    DecodeUtf8(text, out);
    return out;
}

void DecodeUtf8(const std::string& text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= n) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + k];
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

} // namespace engine::ui
