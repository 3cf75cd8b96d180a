#pragma once
// The game's typeface in a few pixel sizes in ImGui's font atlas, so that text of any size is
// drawn from a bitmap at least as large as it: sharp, never blown up.

#include <array>
#include <string>

struct ImFont;

namespace skid {

class UiFonts {
public:
    static constexpr std::array<float, 4> kSizes = {20, 36, 60, 96};  // pixels
    static constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Into the current ImGui context's atlas, which it then builds. False when the file cannot
    // be read: ImGui's own small font stands in (the log says so).
    bool Load(const std::string& file = kDefaultFile);
    // The smallest loaded size at or above `pixels`, else the largest.
    ImFont* Pick(float pixels) const;

private:
    std::array<ImFont*, kSizes.size()> fonts_{};
};

}  // namespace skid
