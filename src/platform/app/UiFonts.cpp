/*
 * Adds the typeface to ImGui's atlas once per entry of kSizes, at the matching index of fonts_,
 * and lets Pick choose among them by size. Load needs a current ImGui context.
 */
#include "platform/app/UiFonts.h"

#include <imgui.h>

#include <filesystem>

#include "platform/log/Log.h"

namespace skid {

namespace {
// Latin with its supplement, and General Punctuation for the scenes' bullets, dashes and ellipses.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0};
}  // namespace

bool UiFonts::Load(const std::string& file) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const bool readable = std::filesystem::exists(file);
    if (!readable) Log::Info("ui: font '" + file + "' is missing (package fonts-dejavu-core); using the built-in font");
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        ImFontConfig config;
        config.OversampleH = kSizes[i] < 40 ? 2 : 1;  // large glyphs need no sub-pixel copies
        config.SizePixels = kSizes[i];
        fonts_[i] = readable ? atlas.AddFontFromFileTTF(file.c_str(), kSizes[i], &config, kGlyphRanges) : atlas.AddFontDefault(&config);
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Called for its side effect, building the atlas; the returned pixels are not used here.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    return readable && fonts_.front() != nullptr;
}

ImFont* UiFonts::Pick(float pixels) const {
    // kSizes ascends, so the first match is the smallest: 30 picks 36, while 120 falls through to
    // 96.
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        if (kSizes[i] >= pixels && fonts_[i]) return fonts_[i];
    return fonts_.back();
}

}  // namespace skid
