#pragma once
// A texture held as CPU-side RGBA8 pixels. The GL backend uploads it on first use and again
// whenever the pixels change (tracked by a version counter); the null backend never does.
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFilter { Linear, Point };
enum class TextureWrap { Clamp, Repeat };

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
public:
    /// Pixels are RGBA8, rows from the bottom row up (row 0 is the lower edge, as UVs count).
    /// A pixel vector of the wrong size is padded with transparent black or cut to width*height.
    static TexturePtr Create(int width, int height, std::vector<uint8_t> rgba,
                             TextureFilter filter = TextureFilter::Linear);
    /// One flat colour, 1x1 pixels.
    static TexturePtr Solid(const Color& color);
    /// Loads a PNG (or any stb_image format); null with a message in `error` if the file cannot be read.
    static TexturePtr Load(const std::string& path, std::string* error = nullptr);
    /// A shared 1x1 white texture, the default main texture of every material.
    static const TexturePtr& White();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c); // outside the texture: ignored
    /// Replaces all pixels (and the size); bumps the version so the GPU copy is refreshed.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    /// The pixels to change in place (same size, no new storage); bumps the version so the GPU copy
    /// is refreshed. Valid until the next SetPixels.
    std::vector<uint8_t>& EditPixels() {
        ++version_;
        return pixels_;
    }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    std::string name;

    uint64_t id() const { return id_; }           // unique per texture for the process
    uint64_t version() const { return version_; } // changes with every pixel edit

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t id_ = 0, version_ = 1;
};

} // namespace engine
