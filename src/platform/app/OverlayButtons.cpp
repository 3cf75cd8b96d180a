/*
 * Turns what the advertising and consent SDKs show at this moment into a list of buttons, each
 * carrying the SDK call it makes. The list is built afresh on each request and never kept, so it
 * follows the SDKs' state. Pressing by path searches that same list and goes through the same
 * Press as a drawn button.
 */
#include "platform/app/OverlayButtons.h"

#include <algorithm>
#include <cctype>

#include "platform/ads_sdk/AdsSdk.h"
#include "platform/app/AdOverlayView.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/UiActionListener.h"

namespace skid {

namespace {
// The slash is part of the prefix, so a path such as "OverlayMenu/Close" is not taken for an
// overlay's.
constexpr std::string_view kOverlayFolders[] = {"Overlay/", "Consent/"};

// "Do not consent" -> "DoNotConsent".
std::string PathName(std::string_view label) {
    std::string name;
    bool wordStarts = true;
    for (char c : label) {
        if (c == ' ') {
            wordStarts = true;
            continue;
        }
        // Only a word's first letter changes, and the rest keeps its case. The cast is needed
        // because std::toupper is undefined for a negative char.
        name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStarts = false;
    }
    return name;
}

void AddAdButtons(std::vector<OverlayButton>& buttons, ads::AdsSdk& sdk, Vector2 screen) {
    const ads::AdOverlay overlay = sdk.Overlay();
    if (!overlay.fullScreen) return;
    // Both buttons end the advertisement by the same call. The SDK is captured by reference, so it
    // must outlive the returned buttons.
    auto close = [&sdk] { sdk.Close(); };
    if (overlay.fullScreen->closeButton)
        buttons.push_back({"Overlay/Close", "Close", AdOverlayView::CloseRect(screen), close});
    if (overlay.fullScreen->skipButton)
        buttons.push_back({"Overlay/Skip", "Skip", AdOverlayView::SkipRect(screen), close});
}

void AddFormButtons(std::vector<OverlayButton>& buttons, consent::ConsentSdk& sdk, Vector2 screen) {
    const auto form = sdk.Overlay();
    if (!form) return;
    const int count = static_cast<int>(form->choices.size());
    for (int i = 0; i < count; ++i) {
        const consent::ConsentChoice choice = form->choices[static_cast<std::size_t>(i)];
        const std::string label = consent::ChoiceLabel(choice);
        // The choice is captured by value, since the form is a local that is gone by the time of a
        // press.
        buttons.push_back({"Consent/" + PathName(label), label, AdOverlayView::ChoiceRect(screen, i, count),
                           [&sdk, choice] { sdk.Choose(choice); }});
    }
    if (form->closeButton)
        buttons.push_back({"Consent/Close", "X", AdOverlayView::DismissRect(screen), [&sdk] { sdk.Dismiss(); }});
}
}  // namespace

// A full-screen advertisement lies over the form, as it is drawn.
std::vector<OverlayButton> OverlayButtons::Shown(World& world, Vector2 screen) {
    std::vector<OverlayButton> buttons;
    auto* ads = world.TryService<ads::AdsSdk>();
    // Returns even when the advertisement offers no button yet, so the form beneath cannot be
    // pressed through it.
    if (ads && ads->FullScreenShown()) {
        AddAdButtons(buttons, *ads, screen);
        return buttons;
    }
    if (auto* consent = world.TryService<consent::ConsentSdk>()) AddFormButtons(buttons, *consent, screen);
    return buttons;
}

bool OverlayButtons::Covers(World& world) {
    // Asks the SDKs rather than counting buttons: an advertisement without a button still covers
    // the screen. An SDK the world does not provide covers nothing.
    const auto* ads = world.TryService<ads::AdsSdk>();
    const auto* consent = world.TryService<consent::ConsentSdk>();
    return (ads && ads->FullScreenShown()) || (consent && consent->FormShown());
}

void OverlayButtons::Press(World& world, const OverlayButton& button) {
    // The listener hears the path before the SDK acts on the press.
    if (auto* listener = world.TryService<UiActionListener>()) listener->Clicked(button.path);
    button.press();
}

bool OverlayButtons::CoversScreen() const { return Covers(world_); }

UiOverlay::Pressed OverlayButtons::PressButton(std::string_view path, std::string& why) {
    if (std::none_of(std::begin(kOverlayFolders), std::end(kOverlayFolders),
                     [path](std::string_view folder) { return path.starts_with(folder); }))
        return Pressed::NotOverlay;
    const Screen* screen = world_.TryService<Screen>();
    // The size only affects the rectangles, which a press by path does not use, so any fallback
    // would find the same button.
    const Vector2 size = screen ? Vector2{static_cast<float>(screen->width()), static_cast<float>(screen->height())}
                                : Vector2{1280, 720};
    for (const OverlayButton& button : Shown(world_, size))
        if (button.path == path) {
            // Leaves the loop at once, as the press may have made the rest of the list out of
            // date.
            Press(world_, button);
            return Pressed::Done;
        }
    // `why` is filled only in this case; a path outside the overlay folders leaves it untouched.
    why = "'" + std::string(path) + "' is not on screen";
    return Pressed::NotShown;
}

}  // namespace skid
