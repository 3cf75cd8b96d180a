#pragma once
// The buttons of what the advertising and consent SDKs have on screen, with their object paths:
// "Overlay/Close" and "Overlay/Skip" on a full-screen advertisement, "Consent/Consent",
// "Consent/DoNotConsent" and "Consent/Close" on the consent form. The drawn overlay and a
// script's press by path both go through Press, which tells the run's UI action listener (a
// recording keeps the press by path) and then presses the SDK's own button.
//
// As a world service it reaches the SDKs the world provides when asked, so it may be made
// before them.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiOverlay.h"

namespace skid {

class World;

struct OverlayButton {
    std::string path;
    std::string label;
    Rect rect;  // on the screen it was laid out for
    std::function<void()> press;
};

class OverlayButtons : public UiOverlay {
public:
    explicit OverlayButtons(World& world) : world_(world) {}

    // What is on screen now, laid out for a screen of that size; empty when nothing is.
    static std::vector<OverlayButton> Shown(World& world, Vector2 screen);
    static bool Covers(World& world);
    static void Press(World& world, const OverlayButton& button);

    bool CoversScreen() const override;
    Pressed PressButton(std::string_view path, std::string& why) override;

private:
    World& world_;
};

}  // namespace skid
