// Cameras drawn by pixels: what they show, how they clear, into which target, and the
// oblique near plane.

#include "RenderFixture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Skybox.h"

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

TEST_F(CameraDraw, TheCullingMaskHidesLayersLeftOutOfIt) {
    Camera& camera = AddCamera({0, 0, -5});
    AddBox("Box", {0, 0, 0}, Unlit(Color::Red()), 4);
    EXPECT_EQ(Centre(Draw()), kRed);
    camera.cullingMask = ~(1 << 4);
    EXPECT_EQ(Centre(Draw()), kBlack);
    camera.cullingMask = 1 << 4;
    EXPECT_EQ(Centre(Draw()), kRed);
}

// A first camera paints the screen green; a second one, drawn after it, clears as asked and
// draws a red box over the middle.
TEST_F(CameraDraw, ClearModesDecideWhatIsLeftAroundTheDrawing) {
    struct Case {
        CameraClearFlags clear;
        bool ownSky;
        Color32 corner;
    };
    const Case cases[] = {
        {CameraClearFlags::SolidColor, false, {0, 0, 255, 255}},   // the background colour
        {CameraClearFlags::Skybox, false, {0, 0, 255, 255}},       // no sky anywhere: the background colour
        {CameraClearFlags::Skybox, true, {255, 255, 0, 255}},      // the camera's own sky
        {CameraClearFlags::Depth, false, {0, 255, 0, 255}},        // what the first camera left
        {CameraClearFlags::Nothing, false, {0, 255, 0, 255}},
    };
    settings.skybox = nullptr;  // the scene has no sky of its own
    Camera& first = AddCamera({0, 0, -5}, {0, 0, 0}, "First");
    first.backgroundColor = Color::Green();
    first.depth = -1;
    Camera& second = AddCamera({0, 0, -5}, {0, 0, 0}, "Second");
    second.backgroundColor = {0, 0, 1, 1};
    Skybox& sky = second.object().AddComponent<Skybox>();
    // One colour in every direction, no sun: the sky reads back as that colour.
    sky.material = std::make_shared<Material>("yellow sky", ShaderKind::Sky, Color{1, 1, 0, 1});
    for (const char* property : {"_HorizonColor", "_GroundColor"}) sky.material->SetColor(property, {1, 1, 0, 1});
    sky.material->SetColor("_SunColor", {0, 0, 0, 0});
    AddBox("Box", {0, 0, 0}, Unlit(Color::Red()), 1);
    first.cullingMask = 1;  // not the box's layer

    for (const Case& c : cases) {
        second.clearFlags = c.clear;
        sky.SetEnabled(c.ownSky);
        const PixelImage image = Draw();
        EXPECT_EQ(image.At(2, 2), c.corner) << int(c.clear) << " own sky " << c.ownSky;
        EXPECT_EQ(Centre(image), kRed) << int(c.clear);
    }
}

TEST_F(CameraDraw, ACameraWithATargetTextureDrawsIntoItAndNotOnTheScreen) {
    Camera& camera = AddCamera({0, 0, -5});
    camera.targetTexture = std::make_shared<RenderTexture>(32, 32);
    AddBox("Box", {0, 0, 0}, Unlit(Color::Red()));
    EXPECT_TRUE(renderer_->ReadPixels(*camera.targetTexture).empty());

    const PixelImage screen = Draw();
    const PixelImage texture = renderer_->ReadPixels(*camera.targetTexture);
    EXPECT_TRUE(camera.targetTexture->IsCreated());
    ASSERT_EQ(texture.width(), 32);
    EXPECT_EQ(texture.At(16, 16), kRed);
    EXPECT_EQ(texture.At(1, 1), kBlack);
    EXPECT_EQ(Centre(screen), kBlack);
}

TEST_F(CameraDraw, RenderDrawsADisabledCameraOnceOnDemand) {
    Camera& camera = AddCamera({0, 0, -5});
    camera.SetEnabled(false);
    AddBox("Box", {0, 0, 0}, Unlit(Color::Red()));
    EXPECT_EQ(Centre(Draw()), kBlack);
    camera.Render();
    EXPECT_EQ(Centre(renderer_->ReadScreen()), kRed);
}

// A green box 3 units ahead hides a red one 8 units ahead, until a clip plane 5 units ahead
// takes the place of the near plane.
TEST_F(CameraDraw, TheObliqueProjectionClipsWhatLiesBeforeItsPlane) {
    Camera& camera = AddCamera({0, 0, 0}, {0, 0, 1});
    AddBox("Near", {0, 0, 3}, Unlit(Color::Green()));
    AddBox("Far", {0, 0, 8}, Unlit(Color::Red()));
    EXPECT_EQ(Centre(Draw()), (Color32{0, 255, 0, 255}));

    // Camera space looks down -z: keep points with -z - 5 >= 0.
    camera.SetProjectionMatrix(camera.CalculateObliqueMatrix({0, 0, -1, -5}));
    EXPECT_EQ(Centre(Draw()), kRed);
    // Tilted, the plane still keeps the far box and drops the near one.
    camera.ResetProjectionMatrix();
    const Vector3 n = Vector3{0.2f, 0, -1}.Normalized();
    camera.SetProjectionMatrix(camera.CalculateObliqueMatrix({n.x, n.y, n.z, -5 * -n.z}));
    EXPECT_EQ(Centre(Draw()), kRed);
}

TEST_F(CameraDraw, WorldToCameraOverrideMovesTheView) {
    Camera& camera = AddCamera({0, 0, -5});
    AddBox("Box", {10, 0, 0}, Unlit(Color::Red()));
    EXPECT_EQ(Centre(Draw()), kBlack);
    // Seen from 10 units to the right, the box is in the middle.
    camera.SetWorldToCameraMatrix(camera.worldToCameraMatrix() * Matrix4x4::TRS({-10, 0, 0}, {}, Vector3::One()));
    EXPECT_EQ(Centre(Draw()), kRed);
}

}  // namespace
}  // namespace skid
