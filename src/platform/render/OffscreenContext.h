#pragma once
// An OpenGL 3.3 core context with no window and no display server: EGL on Mesa's surfaceless
// platform, drawing into a pbuffer that stands in for the screen (framebuffer 0). Headless
// screenshots, render tests and benchmarks draw through it.

#include <memory>
#include <string>

namespace skid {

class OffscreenContext {
public:
    // Null, with the reason in `error`, when no such context can be made. The context is
    // current on the calling thread when this returns.
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The device's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string RendererName() const;

private:
    struct Handles;
    OffscreenContext(std::unique_ptr<Handles> handles, int width, int height);

    std::unique_ptr<Handles> handles_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace skid
