// What the renderer does with the objects a camera sees: the about-to-draw call, shared
// materials, reversed back-face culling.

#include "RenderFixture.h"
#include "platform/render/Renderer.h"

namespace skid {
namespace {

using ObjectDraw = RenderFixture;

// Keeps the camera handed over by every about-to-draw call, so a test can check both who was told
// and how often. The pointers are only compared; they own nothing.
class DrawListener : public Component {
public:
    void OnWillDraw(Component& camera) override { cameras.push_back(&camera); }
    std::vector<Component*> cameras;
};

TEST_F(ObjectDraw, OnlyObjectsTheCameraSeesHearThatItIsAboutToDrawThem) {
    Camera& camera = AddCamera({0, 0, -5});
    // Every layer but 4 stays visible; the fourth box below is put on layer 4 by AddBox's last
    // argument.
    camera.cullingMask = ~(1 << 4);
    auto& inView = AddBox("InView", {0, 0, 0}, Unlit(Color::Red())).object().AddComponent<DrawListener>();
    auto& behind = AddBox("Behind", {0, 0, -10}, Unlit(Color::Red())).object().AddComponent<DrawListener>();
    auto& aside = AddBox("Aside", {40, 0, 0}, Unlit(Color::Red())).object().AddComponent<DrawListener>();
    // This box and the next stand one unit above and below the middle, so the layer or the
    // switched-off renderer keeps them quiet, not their position.
    auto& hiddenLayer = AddBox("Layer4", {0, 1, 0}, Unlit(Color::Red()), 4).object().AddComponent<DrawListener>();
    auto& disabled = AddBox("Off", {0, -1, 0}, Unlit(Color::Red())).object().AddComponent<DrawListener>();
    disabled.object().GetComponent<MeshRenderer>()->SetEnabled(false);

    Draw();
    // Comparing whole lists also proves a single call: a second one in the same frame would make
    // the list longer.
    EXPECT_EQ(inView.cameras, std::vector<Component*>{&camera});
    EXPECT_TRUE(behind.cameras.empty());
    EXPECT_TRUE(aside.cameras.empty());
    EXPECT_TRUE(hiddenLayer.cameras.empty());
    EXPECT_TRUE(disabled.cameras.empty());
}

TEST_F(ObjectDraw, PaintingASharedMaterialRepaintsEveryModelThatUsesIt) {
    AddCamera({0, 0, -6});
    auto paint = Unlit(Color::Red());
    AddBox("Left", {-1.5f, 0, 0}, paint);
    AddBox("Right", {1.5f, 0, 0}, paint);
    // Takes x as a fraction of the picture's width, on its middle row: 0.3 falls on the left box,
    // 0.7 on the right.
    auto pixelOf = [&](const PixelImage& image, float x) { return image.At(int(x * kWidth), kHeight / 2); };
    PixelImage image = Draw();
    EXPECT_EQ(pixelOf(image, 0.3f), kRed);
    EXPECT_EQ(pixelOf(image, 0.7f), kRed);

    // Changes the material both renderers share in place, without touching either renderer.
    paint->color = {0, 0, 1, 1};
    image = Draw();
    EXPECT_EQ(pixelOf(image, 0.3f), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(pixelOf(image, 0.7f), (Color32{0, 0, 255, 255}));
}

// A one-sided quad shows only its front, unless culling is reversed (as for a mirrored view).
TEST_F(ObjectDraw, ReversedCullingShowsBackFacesInsteadOfFrontFaces) {
    struct Case {
        float yaw;  // the quad faces the camera at 0
        bool inverted;
        Color32 seen;
    };
    // Turning the quad and reversing culling each swap what is seen, so doing both shows red
    // again.
    const Case cases[] = {{0, false, kRed}, {180, false, kBlack}, {0, true, kBlack}, {180, true, kRed}};
    AddCamera({0, 0, -3});
    MeshRenderer& quad = AddBox("Quad", {0, 0, 0}, Unlit(Color::Red()));
    quad.mesh = MeshBuilder::Quad();
    for (const Case& c : cases) {
        quad.node().SetEulerAngles({0, c.yaw, 0});
        settings.invertCulling = c.inverted;
        EXPECT_EQ(Centre(Draw()), c.seen) << "yaw " << c.yaw << " inverted " << c.inverted;
    }
}

TEST_F(ObjectDraw, StatsCountCamerasDrawsAndTriangles) {
    AddCamera({0, 0, -5});
    AddBox("Box", {0, 0, 0}, Unlit(Color::Red()));
    Draw();
    EXPECT_EQ(renderer_->stats().cameras, 1);
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    // Six faces of two triangles each.
    EXPECT_EQ(renderer_->stats().triangles, 12u);
}

}  // namespace
}  // namespace skid
