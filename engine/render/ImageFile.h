#pragma once
// Reading and writing image files (PNG out, PNG/JPEG/... in) as RGBA8 pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows from the bottom up, like Texture
};

/// Writes `img` as a PNG. False with a message naming the file in `error` on failure.
bool WritePngFile(const std::string& path, const ImageData& img, std::string* error = nullptr);
/// Reads an image file into RGBA8. False with a message naming the file in `error` on failure.
bool ReadImageFile(const std::string& path, ImageData& img, std::string* error = nullptr);

} // namespace engine
