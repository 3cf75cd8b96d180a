#pragma once
// An offscreen GL context and the real renderer at a fixed size, made once for a test suite.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"

namespace skid {

inline void OpenOffscreenDrawing(int width, int height, std::unique_ptr<OffscreenContext>& context,
                                 std::unique_ptr<Renderer>& renderer) {
    std::string error;
    context = OffscreenContext::Create(width, height, error);
    ASSERT_TRUE(context) << error;
    renderer = Renderer::Create("assets/shaders", error);
    ASSERT_TRUE(renderer) << error;
    renderer->SetScreenSize(width, height);
}

}  // namespace skid
