/*
 * Opens a window on SDL's offscreen driver and checks that the window and its Screen stay in step
 * through resolution changes, full-screen toggles and closing.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/Window.h"
#include "platform/core/Screen.h"

namespace skid {
namespace {

// SDL's offscreen driver gives a real window and GL context with no display.
class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already set in the environment, so the tests can be run
        // against another one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window = Window::Open("test", screen, error);
        ASSERT_TRUE(window) << error;
    }
    // Declared before the window so that it outlives it: the window is tied to this screen until
    // it closes.
    Screen screen;
    std::unique_ptr<Window> window;
};

TEST_F(OffscreenWindow, OpensAtTheScreensSize) {
    EXPECT_EQ(window->size().x, 1280);
    EXPECT_EQ(window->size().y, 720);
}

TEST_F(OffscreenWindow, AppliesAResolutionThatGameCodeAsksFor) {
    screen.SetResolution(900, 506, false);
    EXPECT_EQ(window->size().x, 900);
    EXPECT_EQ(window->size().y, 506);
    EXPECT_EQ(screen.width(), 900);
    EXPECT_EQ(screen.height(), 506);
}

TEST_F(OffscreenWindow, TogglesFullScreenAndBackToTheWindowItWas) {
    window->ToggleFullScreen();
    EXPECT_TRUE(screen.fullScreen());
    window->ToggleFullScreen();
    EXPECT_FALSE(screen.fullScreen());
    // Leaving full screen has to bring back the earlier windowed size, not keep the full-screen
    // one.
    EXPECT_EQ(screen.width(), 1280);
    EXPECT_EQ(screen.height(), 720);
}

TEST_F(OffscreenWindow, LetsGoOfTheScreenWhenClosed) {
    window.reset();
    screen.SetResolution(1920, 1080, true);  // no window to call any more
    EXPECT_EQ(screen.width(), 1920);
}

}  // namespace
}  // namespace skid
