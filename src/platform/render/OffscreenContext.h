#pragma once
// An OpenGL 3.3 core context (or OpenGL ES 3.0, the browser's WebGL 2) with no window and no
// display server: EGL on Mesa's surfaceless platform, drawing into a pbuffer that stands in for
// the screen (framebuffer 0). Headless screenshots, render tests and benchmarks draw through it.
// The browser build has none: it draws into its page's canvas only.

#include <memory>
#include <string>

namespace skid {

class OffscreenContext {
public:
    // Null, with the reason in `error`, when no such context can be made. The context is
    // current on the calling thread when this returns.
    enum class Api { OpenGL, OpenGLES };
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string& error, Api api = Api::OpenGL);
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
