#include "engine/ui/Font.h"

#include "engine/core/Paths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {
// Scratch memory for rasterising one glyph (its outline, edges, active-edge chunks, a scanline):
// stb_truetype asks for it through STBTT_malloc, answered from a block the font keeps and starts
// again at each glyph, so a glyph drawn for the first time in a frame costs no heap allocation.
struct RasterScratch {
    static constexpr std::size_t kAlign = 16;
    std::vector<std::max_align_t> block; // max_align_t: the block's start is aligned for anything
    std::size_t used = 0;
    std::size_t wanted = 0; // the most one glyph asked for, for the next Begin
    std::size_t Bytes() const { return block.size() * sizeof(std::max_align_t); }
    // Before each glyph: everything of the last one is free again; grows if the last one overflowed.
    void Begin() {
        if (wanted > Bytes())
            block.resize((wanted + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        used = wanted = 0;
    }
    void* Take(std::size_t n) {
        const std::size_t at = (used + kAlign - 1) / kAlign * kAlign;
        wanted = std::max(wanted, at + n);
        if (at + n > Bytes()) return std::malloc(n); // a glyph bigger than any before
        used = at + n;
        return reinterpret_cast<unsigned char*>(block.data()) + at;
    }
    void Give(void* p) {
        auto* b = reinterpret_cast<unsigned char*>(block.data());
        if (p && (p < b || p >= b + Bytes())) std::free(p); // from the heap: a block's bytes wait for Begin
    }
};

void* ScratchTake(std::size_t n, void* scratch) {
    return scratch ? static_cast<RasterScratch*>(scratch)->Take(n) : std::malloc(n);
}
void ScratchGive(void* p, void* scratch) {
    if (scratch)
        static_cast<RasterScratch*>(scratch)->Give(p);
    else
        std::free(p);
}
} // namespace

#define STBTT_malloc(x, u) ScratchTake((x), (u))
#define STBTT_free(x, u) ScratchGive((x), (u))
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::ui {

namespace {
// Font-unit metrics by code point, cached because the table look-ups behind them are slow and text
// repeats. Direct-mapped slots: a new code point or pair takes its slot over, never the heap.
template <typename Key, std::size_t N>
struct MetricCache {
    struct Slot {
        Key key{};
        int value = 0;
        bool used = false;
    };
    std::array<Slot, N> slots{};
    template <typename Look>
    int Get(Key key, Look look) {
        Slot& s = slots[static_cast<std::size_t>((key ^ (key >> 17)) * 0x9E3779B97F4A7C15ull >> 40) % N];
        if (!s.used || s.key != key) {
            s.key = key;
            s.value = look();
            s.used = true;
        }
        return s.value;
    }
};
} // namespace

struct Font::Impl {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    MetricCache<std::uint64_t, 1024> advances;
    MetricCache<std::uint64_t, 4096> kerning;
    // A glyph of the sizes the game draws (15 to 53 pixels) takes 27 to 29 KiB, most of it one
    // chunk of active edges; the block starts at 128 KiB, and a bigger glyph grows it once.
    RasterScratch scratch;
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
    font->impl->scratch.wanted = 128 * 1024;
    font->impl->scratch.Begin();
    font->impl->info.userdata = &font->impl->scratch;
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
    const int advance = impl->advances.Get(codepoint, [&] {
        int a = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&impl->info, static_cast<int>(codepoint), &a, &bearing);
        return a;
    });
    return advance * Scale(impl->info, size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    const int kern = impl->kerning.Get(key, [&] {
        return stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(left), static_cast<int>(right));
    });
    return kern * Scale(impl->info, size);
}

bool Font::HasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl->info, static_cast<int>(codepoint)) != 0;
}

GlyphBox Font::Box(char32_t codepoint, float size) const {
    GlyphBox g;
    const float scale = Scale(impl->info, size);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&impl->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.offsetX = x0;
    g.offsetY = -y0;
    if (g.width <= 0 || g.height <= 0) g.width = g.height = 0;
    return g;
}

void Font::RasterizeInto(char32_t codepoint, float size, const GlyphBox& box, std::uint8_t* out,
                         int stride) const {
    if (box.width <= 0 || box.height <= 0 || !out) return;
    const float scale = Scale(impl->info, size);
    impl->scratch.Begin();
    stbtt_MakeCodepointBitmap(&impl->info, out, box.width, box.height, stride, scale, scale,
                              static_cast<int>(codepoint));
}

GlyphBitmap Font::Rasterize(char32_t codepoint, float size) const {
    const GlyphBox box = Box(codepoint, size);
    GlyphBitmap g;
    g.width = box.width;
    g.height = box.height;
    g.offsetX = box.offsetX;
    g.offsetY = box.offsetY;
    if (g.width == 0) return g;
    g.alpha.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    RasterizeInto(codepoint, size, box, g.alpha.data(), g.width);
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
