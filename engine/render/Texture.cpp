/*
 * Makes textures from raw bytes, a flat colour or an image file, and edits their pixels. Every
 * route goes through Create, which gives the texture a fresh id, and each write raises version_ so
 * that a backend can tell its copy is out of date.
 */
#include "engine/render/Texture.h"

#include "engine/render/ImageFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Counting from 1 keeps 0 for a texture that has no id yet; the atomic keeps ids unique across
// threads.
std::atomic<uint64_t> nextTextureId{1};

uint8_t ToByte(float v) {
    // Rounds to nearest, so 0.5 becomes 128.
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
} // namespace

TexturePtr Texture::Create(int width, int height, std::vector<uint8_t> rgba, TextureFilter filter) {
    TexturePtr t(new Texture());
    t->id_ = nextTextureId++;
    t->filter = filter;
    t->SetPixels(width, height, std::move(rgba));
    // SetPixels has just raised the version to 2; a new texture starts at 1.
    t->version_ = 1;
    return t;
}

TexturePtr Texture::Solid(const Color& c) {
    return Create(1, 1, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}, TextureFilter::Point);
}

const TexturePtr& Texture::White() {
    static const TexturePtr white = [] {
        auto t = Solid(Color::White());
        t->name = "white";
        return t;
    }();
    return white;
}

TexturePtr Texture::Load(const std::string& path, std::string* error) {
    ImageData img;
    std::string err;
    if (!ReadImageFile(path, img, &err)) {
        if (error) *error = err;
        return nullptr;
    }
    auto t = Create(img.width, img.height, std::move(img.rgba));
    // "textures/wood.png" gives the name "wood.png", extension included.
    const auto slash = path.find_last_of('/');
    t->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return t;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    rgba.resize(size_t(width_) * size_t(height_) * 4, 0);
    pixels_ = std::move(rgba);
    ++version_;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Four bytes per pixel, row by row: in a texture 4 wide, pixel (1, 2) starts at byte 36.
    const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
    ++version_;
}

} // namespace engine
