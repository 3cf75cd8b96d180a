// The real scenes' screens under the garage's banner, which stays up for the rest of the run:
// the banner, the menu's title, and the city's HUD, buttons and pause panel keep clear of each
// other on the screens a player has.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "drift/BankedPoints.h"
#include "frontend/FrontEndRig.h"
#include "platform/app/AdOverlayView.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

struct Placed {
    std::string what;
    Rect rect;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << p.what << " {" << p.rect.x << ", " << p.rect.y << ", " << p.rect.width << ", " << p.rect.height << "}";
}

// A 16:9 window, full HD, a 16:10 desktop and an ultra-wide one.
const Vector2 kScreens[] = {{1280, 720}, {1920, 1080}, {1280, 800}, {2560, 1080}};

struct HudLayout : FrontEndTest {
    // From the menu through the garage, as a player comes to the other scenes: its banner stays up.
    void SetUp() override {
        ASSERT_TRUE(LoadScene("menu"));
        Frames(2);
        ASSERT_TRUE(LoadScene("Garage"));
        RunFor(0.5);
        ASSERT_EQ(sdk.Overlay().banners.size(), 1u);
    }
    void Enter(const std::string& scene) {
        ASSERT_TRUE(LoadScene(scene));
        Frames(2);
        ASSERT_EQ(sdk.Overlay().banners.size(), 1u) << "the banner stays up in " << scene;
    }
    Placed At(const std::string& path, Vector2 screen) const {
        return {path, Object(path).GetComponent<UIElement>()->ScreenRect(screen)};
    }
    // All the "+N" passes over, from where it appears to the end of its climb.
    Placed BankedSweep(Vector2 screen) const {
        auto& text = Get<Text>("Hud/Banked");
        const Rect home = text.ScreenRect(screen);
        const float rise = Get<BankedPoints>("Hud/Banked").rise * UIElement::Scale(screen);
        return {"Hud/Banked on its climb", {home.x, home.y - rise, home.width, home.height + rise}};
    }
    void ExpectApart(const std::vector<Placed>& placed, Vector2 screen) const {
        for (std::size_t i = 0; i < placed.size(); ++i)
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(Overlap(placed[i].rect, placed[j].rect))
                    << placed[i] << " overlaps " << placed[j] << " on " << screen.x << "x" << screen.y;
    }
    Placed Banner(Vector2 screen) const { return {"banner", AdOverlayView::BannerRect(sdk.Overlay(), 0, screen)}; }
};

TEST_F(HudLayout, TheMenuTitleAndTaglineShowBelowTheBanner) {
    Enter("menu");
    for (Vector2 screen : kScreens) ExpectApart({Banner(screen), At("Canvas/Title", screen), At("Canvas/Tagline", screen)}, screen);
}

TEST_F(HudLayout, TheCityScoresButtonsAndGaugesKeepClearOfTheBannerAndOfEachOther) {
    Enter("city");
    for (Vector2 screen : kScreens) {
        std::vector<Placed> placed{Banner(screen)};
        for (const char* path : {"Hud/ScoreMenu", "Hud/TotalLabel", "Hud/TotalScore", "Hud/PauseButton", "Hud/ViewButton",
                                 "Hud/Minimap", "Hud/SpeedGauge"})
            placed.push_back(At(path, screen));
        placed.push_back(BankedSweep(screen));
        ExpectApart(placed, screen);
    }
}

TEST_F(HudLayout, ThePausePanelFitsBetweenTheRunningScoreAndTheSpeedGauge) {
    Enter("city");
    for (Vector2 screen : kScreens)
        ExpectApart({Banner(screen), At("Hud/ScoreMenu", screen), At("Hud/SpeedGauge", screen), At("Hud/PausePanel", screen)},
                    screen);
}

}  // namespace
}  // namespace skid
