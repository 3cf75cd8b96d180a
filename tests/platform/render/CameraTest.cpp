// Cameras drawn by pixels: what they show, in what order, into which target.

#include "RenderFixture.h"

namespace skid {
namespace {

using CameraDraw = RenderFixture;

TEST_F(CameraDraw, ARedBoxInFrontOfTheCameraFillsTheMiddle) {
    AddCamera({0, 0, -5});
    AddBox("Box", {0, 0, 0}, Unlit(Color::Red()));
    const PixelImage image = Draw();
    EXPECT_EQ(Centre(image), kRed);
    EXPECT_EQ(image.At(1, 1), kBlack);
}

}  // namespace
}  // namespace skid
