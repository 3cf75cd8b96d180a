#pragma once
// The display the game draws to: its size in pixels and whether it fills the monitor. Game
// code asks for a resolution here; the window applies it (headless runs simply keep it).

#include <functional>
#include <utility>

namespace skid {

class Screen {
public:
    using ChangeHandler = std::function<void(int width, int height, bool fullScreen)>;

    int width() const { return width_; }
    int height() const { return height_; }
    bool fullScreen() const { return fullScreen_; }

    // A request from game code; the window's handler, when one is set, makes it so.
    void SetResolution(int width, int height, bool fullScreen) {
        width_ = width;
        height_ = height;
        fullScreen_ = fullScreen;
        if (onChange_) onChange_(width, height, fullScreen);
    }
    // The window reports what it really is (after the player resized it or toggled full screen).
    void ReportSize(int width, int height, bool fullScreen) {
        width_ = width;
        height_ = height;
        fullScreen_ = fullScreen;
    }
    void SetChangeHandler(ChangeHandler handler) { onChange_ = std::move(handler); }

private:
    int width_ = 1280;
    int height_ = 720;
    bool fullScreen_ = false;
    ChangeHandler onChange_;
};

}  // namespace skid
