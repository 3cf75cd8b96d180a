#pragma once
// An offscreen GL context and the real renderer at a fixed size, made once for a test suite.
// SKIDLINE_TEST_GL=es makes it an OpenGL ES 3.0 context, as the browser's WebGL 2 is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"

namespace skid {

inline void OpenOffscreenDrawing(int width, int height, std::unique_ptr<OffscreenContext>& context,
                                 std::unique_ptr<Renderer>& renderer) {
    std::string error;
    const char* api = std::getenv("SKIDLINE_TEST_GL");
    const bool es = api != nullptr && std::string_view(api) == "es";
    context = OffscreenContext::Create(width, height, error, es ? OffscreenContext::Api::OpenGLES : OffscreenContext::Api::OpenGL);
    ASSERT_TRUE(context) << error;
    renderer = Renderer::Create("assets/shaders", error);
    ASSERT_TRUE(renderer) << error;
    renderer->SetScreenSize(width, height);
}

}  // namespace skid
