/*
 * Writes and reads image files through stb, keeping pixels as four bytes each with rows from the
 * bottom up. Both functions flip the rows on the way, so an image written and read back keeps its
 * orientation. Failures return false and fill the message if the caller passed one.
 */
#include "engine/render/ImageFile.h"

// Private copies of the stb implementations, so other parts of the engine may build their own.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb_image.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool WritePngFile(const std::string& path, const ImageData& img, std::string* error) {
    // A negative size wraps here, but the test below rejects it before this value is compared.
    const size_t need = size_t(img.width) * size_t(img.height) * 4;
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() < need) {
        if (error)
            *error = path + ": no image to write (" + std::to_string(img.width) + "x" +
                     std::to_string(img.height) + ")";
        return false;
    }
    // PNG rows go top-down; ours are bottom-up.
    stbi_flip_vertically_on_write(1);
    // Cleared so that a leftover error from an earlier call is not reported as the cause.
    errno = 0;
    if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
        if (error)
            *error = path + ": cannot write PNG" + (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

bool ReadImageFile(const std::string& path, ImageData& img, std::string* error) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 forces RGBA whatever the file holds, so the copy below can count four bytes per
    // pixel.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = path + ": cannot read image: " + stbi_failure_reason();
        return false;
    }
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

} // namespace engine
