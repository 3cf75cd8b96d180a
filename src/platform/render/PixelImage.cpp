/*
 * Holds a picture as one block of RGBA bytes, reads and writes single pixels in it, and saves it
 * as a PNG. At and Set share the same bounds test and offset, so a pixel outside the picture is
 * neither read nor written. SavePng encodes into memory first, then writes the result in one go.
 */
#include "platform/render/PixelImage.h"

#include <stb_image_write.h>

#include <algorithm>

#include "platform/core/WholeFile.h"
#include "platform/log/Log.h"

namespace skid {

// Negative sizes become 0. The bytes start at zero, and the sizes are widened before multiplying
// so that the product does not overflow an int.
PixelImage::PixelImage(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), bytes_(std::size_t(width_) * std::size_t(height_) * 4) {}

Color32 PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Rows follow each other without padding: in a picture 10 wide, pixel (3, 2) starts at byte (2
    // * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &bytes_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void PixelImage::Set(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &bytes_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool PixelImage::SavePng(const std::string& path) const {
    if (empty()) {
        Log::Error("screenshot: nothing was drawn to save as '" + path + "'");
        return false;
    }
    // Encoded in memory and written by us: the library's own file writing does not check its writes.
    std::string png;
    // The encoder may hand over its output in several pieces, so each call appends to the string
    // passed as `out`.
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    std::string error;
    if (!stbi_write_png_to_func(append, &png, width_, height_, 4, bytes_.data(), width_ * 4))
        error = "the picture could not be encoded";
    if (error.empty() && WriteWholeFile(path, png, error)) return true;
    Log::Error("screenshot: cannot write '" + path + "': " + error);
    return false;
}

}  // namespace skid
