#pragma once
// Pixels read back from the screen or a render texture: 8-bit RGBA, top row first.

#include <cstdint>
#include <string>
#include <vector>

namespace skid {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Color32, Color32) = default;
};

class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // x from the left, y from the top; outside the image reads transparent black.
    Color32 At(int x, int y) const;
    void Set(int x, int y, Color32 c);
    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }

    // False, with the reason logged, when the file cannot be written.
    bool SavePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace skid
