#pragma once
// One offscreen 1280x720 GL context and renderer per benchmark program, made on first use.

#include <memory>
#include <string>

#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"

namespace skid {

struct Offscreen {
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Renderer> renderer;
    std::string error;

    static Offscreen& Get() {
        static Offscreen o;
        return o;
    }

private:
    Offscreen() {
        context = OffscreenContext::Create(kWidth, kHeight, error);
        if (context) renderer = Renderer::Create("assets/shaders", error);
        if (renderer) renderer->SetScreenSize(kWidth, kHeight);
    }
};

}  // namespace skid
