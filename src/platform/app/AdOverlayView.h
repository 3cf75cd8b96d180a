#pragma once
// Draws what the simulated advertising and consent SDKs have on screen, over the game's UI:
// the shown banners at their anchors, a full-screen test advertisement (marked as a test, its
// kind, a countdown, then a close button; rewarded kinds offer a skip button during the
// countdown) and the consent form with its choices and a close button. Its buttons are the
// OverlayButtons, which press the SDKs' own. Call inside an ImGui frame after the UI: a
// full-screen advertisement or the form takes every click.

#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

struct ImDrawList;

namespace skid {

class UiFonts;
class World;
struct OverlayButton;

namespace ads {
struct AdOverlay;
struct FullScreenOverlay;
}  // namespace ads

namespace consent {
struct ConsentFormOverlay;
}  // namespace consent

class AdOverlayView {
public:
    explicit AdOverlayView(const UiFonts& fonts) : fonts_(fonts) {}

    // Draws nothing of an SDK that the world does not provide.
    void Draw(World& world, Vector2 screen);

    // Where the buttons lie on a screen of that size.
    static Rect BannerRect(const ads::AdOverlay& overlay, int index, Vector2 screen);
    static Rect CloseRect(Vector2 screen);  // the countdown shows here until the button does
    static Rect SkipRect(Vector2 screen);
    static Rect FormRect(Vector2 screen);
    static Rect ChoiceRect(Vector2 screen, int index, int count);
    static Rect DismissRect(Vector2 screen);

private:
    void DrawBanners(const ads::AdOverlay& overlay);
    void DrawFullScreen(const ads::FullScreenOverlay& ad);
    void DrawConsentForm(const consent::ConsentFormOverlay& form);
    void DrawButtons(World& world, const std::vector<OverlayButton>& buttons);
    void BeginCover(const char* name);
    // True when clicked.
    bool Button(const char* id, Rect r, const char* label);
    void Label(ImDrawList* list, Rect r, float size, const char* text, float alignX, unsigned color) const;
    void Paragraph(ImDrawList* list, Rect r, float size, const char* text, unsigned color) const;

    const UiFonts& fonts_;
    Vector2 screen_;
    float scale_ = 1;  // screen pixels per UI reference pixel
};

}  // namespace skid
