// The mirror drawn by the real renderer: what its texture and the screen show.

#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTexture.h"
#include "views/MirrorReflection.h"

namespace skid {
namespace {

// Notes every camera about to draw its object, and how the draws are set up at that moment.
class DrawProbe : public Component {
public:
    struct Heard {
        std::string camera;
        bool invertCulling;
        int pixelLights;
    };
    std::vector<Heard> heard;
    void OnWillDraw(Component& camera) override {
        const RenderSettings& s = world().Service<RenderSettings>();
        heard.push_back({camera.object().name(), s.invertCulling, s.pixelLightCount});
    }
};

class MirrorPixels : public RenderFixture {
protected:
    // A 4 x 4 mirror through `position` whose face (its up axis) looks along `normal`.
    MirrorReflection& AddMirror(std::string name, Vector3 position, Vector3 normal, int layer = 0) {
        SceneObject& o = world.CreateObject(std::move(name));
        o.node().SetPosition(position);
        o.node().SetRotation(Quaternion::LookRotation(std::fabs(normal.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), normal));
        o.SetLayer(layer);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = MeshBuilder::Plane(4, 1);
        r.SetMaterial(std::make_shared<Material>("Glass", ShaderKind::Mirror));
        return o.AddComponent<MirrorReflection>();
    }
    // Where a world point lands on a picture of the camera's view, `width` x `height` pixels.
    static std::pair<int, int> PixelOf(const Camera& camera, Vector3 p, int width, int height) {
        const Vector4 c = camera.projectionMatrix() * camera.worldToCameraMatrix() * Vector4{p.x, p.y, p.z, 1};
        const float x = (c.x / c.w + 1) * 0.5f, y = (1 - c.y / c.w) * 0.5f;  // pictures count rows from the top
        return {int(x * float(width)), int(y * float(height))};
    }
    Color32 TextureAt(const MirrorReflection& mirror, const Camera& camera, Vector3 p) {
        const PixelImage image = renderer_->ReadPixels(*mirror.reflectionTexture());
        EXPECT_EQ(image.width(), 256);
        const auto [x, y] = PixelOf(camera, p, image.width(), image.height());
        return image.At(x, y);
    }
    Color32 ScreenAt(const PixelImage& screen, const Camera& camera, Vector3 p) {
        const auto [x, y] = PixelOf(camera, p, screen.width(), screen.height());
        return screen.At(x, y);
    }
};

// The camera looks straight at an upright mirror; a box stands between them, off to one side,
// so that the box itself and its image fall on different pixels.
TEST_F(MirrorPixels, ARedObjectInFrontShowsRedInTheTextureAndOnTheMirrorButNotOnLayerFour) {
    Camera& camera = AddCamera({0, 1, -6}, {0, 1, 0});
    MirrorReflection& mirror = AddMirror("Mirror", {0, 1, 0}, {0, 0, -1});
    MeshRenderer& box = AddBox("Box", {1.4f, 1, -2.5f}, Unlit(Color::Red()));
    const Vector3 image{1.4f, 1, 2.5f};  // the box seen in the mirror

    PixelImage screen = Draw();
    ASSERT_TRUE(mirror.reflectionTexture());
    EXPECT_EQ(TextureAt(mirror, camera, image), kRed);
    EXPECT_EQ(TextureAt(mirror, camera, {-1.4f, 1, 2.5f}), kBlack) << "nothing on the other side";
    EXPECT_EQ(ScreenAt(screen, camera, image), kRed) << "the mirror shows its texture";
    EXPECT_EQ(ScreenAt(screen, camera, box.node().position()), kRed);

    box.object().SetLayer(MirrorReflection::kUnreflectedLayer);
    screen = Draw();
    EXPECT_EQ(TextureAt(mirror, camera, image), kBlack);
    EXPECT_EQ(ScreenAt(screen, camera, image), kBlack);
    EXPECT_EQ(ScreenAt(screen, camera, box.node().position()), kRed) << "the camera itself still sees layer 4";
}

TEST_F(MirrorPixels, WhatIsBehindTheMirrorNeverShowsInIt) {
    Camera& camera = AddCamera({0, 1, -6}, {0, 1, 0});
    MirrorReflection& mirror = AddMirror("Mirror", {0, 1, 0}, {0, 0, -1});
    // Behind the glass, where its mirror image would stand between the camera and the glass.
    AddBox("Behind", {0, 1, 1.5f}, Unlit(Color::Red()));
    Draw();
    EXPECT_EQ(TextureAt(mirror, camera, {0, 1, -1.5f}), kBlack);
    EXPECT_EQ(TextureAt(mirror, camera, {0, 1, 0}), kBlack);
}

// Two mirrors face each other; the camera sees the first, and the second only in the first.
TEST_F(MirrorPixels, AMirrorSeenInAnotherMirrorIsNotRenderedInsideTheReflection) {
    constexpr int kHiddenFromCamera = 5;
    Camera& camera = AddCamera({1, 1, -1}, {-2, 1, 0}, "Main");
    camera.cullingMask = ~(1 << kHiddenFromCamera);
    settings.pixelLightCount = 3;
    MirrorReflection& first = AddMirror("First", {-2, 1, 0}, {1, 0, 0});
    MirrorReflection& second = AddMirror("Second", {2, 1, 0}, {-1, 0, 0}, kHiddenFromCamera);
    DrawProbe& probe = second.object().AddComponent<DrawProbe>();
    Draw();

    ASSERT_EQ(probe.heard.size(), 1u) << "the second mirror shows in the first one's reflection";
    EXPECT_TRUE(probe.heard[0].camera.starts_with("Mirror Refl Camera id" + std::to_string(first.instanceId())));
    EXPECT_TRUE(probe.heard[0].invertCulling) << "mirrored faces are turned round";
    EXPECT_EQ(probe.heard[0].pixelLights, 0);
    EXPECT_EQ(settings.pixelLightCount, 3);
    EXPECT_FALSE(settings.invertCulling);
    EXPECT_TRUE(first.reflectionTexture());
    EXPECT_FALSE(second.reflectionTexture()) << "not updated while another mirror draws";
    int reflectionCameras = 0;
    for (Camera* c : world.FindObjectsOfType<Camera>()) reflectionCameras += c->object().name().starts_with("Mirror Refl");
    EXPECT_EQ(reflectionCameras, 1);
}

TEST_F(MirrorPixels, DisablingFreesTheTexturesDevicePixels) {
    AddCamera({0, 1, -6}, {0, 1, 0});
    MirrorReflection& mirror = AddMirror("Mirror", {0, 1, 0}, {0, 0, -1});
    Draw();
    const std::shared_ptr<RenderTexture> texture = mirror.reflectionTexture();
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_NE(renderer_->NativeTextureName(*texture), 0u);
    mirror.SetEnabled(false);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(renderer_->NativeTextureName(*texture), 0u);
}

}  // namespace
}  // namespace skid
