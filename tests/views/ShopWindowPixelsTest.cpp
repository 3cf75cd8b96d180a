// The city's shop windows as the player drives past them, drawn by the real renderer offscreen:
// close up and at a slant, the glass shows the street in front of it all over, and nothing of
// the frame it sits in.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/FrontEndRig.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenDrawing.h"
#include "platform/render/Renderer.h"

namespace skid {
namespace {

class ShopWindowPixels : public ::testing::Test, public FrontEndRig {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    static void SetUpTestSuite() { OpenOffscreenDrawing(kWidth, kHeight, context_, renderer_); }
    static void TearDownTestSuite() {
        renderer_.reset();
        context_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(renderer_);
        world.Provide(*renderer_);
        ASSERT_TRUE(LoadText(R"({ "name": "text", "objects": [] })"));
    }

    // The window as the city places it: on a wall at x = 0, facing the street along +x.
    SceneObject& PlaceWindow(const std::string& file) {
        std::string error;
        auto window = loader.LoadTemplate(file, error);
        EXPECT_TRUE(window) << error;
        if (!window) throw std::runtime_error(error);
        return world.Instantiate(*window, {0, 0, 0}, Quaternion::LookRotation({1, 0, 0}));
    }
    // A red wall across the street, filling all the glass can show.
    void AddRedWall() {
        SceneObject& o = world.CreateObject("Opposite");
        o.node().SetPosition({12, 2, 0});
        o.node().SetLocalScale({1, 30, 200});
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = MeshBuilder::Box();
        r.SetMaterial(std::make_shared<Material>("red", ShaderKind::Unlit, Color::Red()));
    }
    Camera& AddCamera(Vector3 position, Vector3 target) {
        SceneObject& o = world.CreateObject("Camera");
        o.node().SetPosition(position);
        o.node().LookAt(target);
        Camera& c = o.AddComponent<Camera>();
        c.clearFlags = CameraClearFlags::SolidColor;
        c.backgroundColor = Color::Black();
        return c;
    }
    // Picture pixels of points on the glass (most of it across, its lower half up, clear of the
    // awning's shade from below) that do not show the red wall.
    int GlassPixelsNotRed(const Camera& camera, const PixelImage& screen) {
        int wrong = 0;
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 10; ++j) {
                const Vector3 p{0, 0.9f + 1.2f * float(j) / 10, -2.2f + 4.4f * float(i) / 40};
                const Vector4 c = camera.projectionMatrix() * camera.worldToCameraMatrix() * Vector4{p.x, p.y, p.z, 1};
                if (c.w <= 0) continue;
                const int x = int((c.x / c.w + 1) * 0.5f * kWidth), y = int((1 - c.y / c.w) * 0.5f * kHeight);
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const Color32 seen = screen.At(x, y);
                wrong += !(seen.r > 150 && seen.g < 60 && seen.b < 60);
            }
        return wrong;
    }

    static inline std::unique_ptr<OffscreenContext> context_;
    static inline std::unique_ptr<Renderer> renderer_;
};

TEST_F(ShopWindowPixels, TheGlassShowsTheStreetAllOverFromCloseAndAtASlant) {
    struct Case {
        const char* view;
        Vector3 eye, target;
    } const cases[] = {
        {"straight on", {6, 1.9f, 0}, {0, 1.9f, 0}},
        {"from the pavement, at a slant", {3, 1.5f, 9}, {0, 1.9f, 0}},
        {"grazing, the glass running off the picture", {0.8f, 1.6f, 3.5f}, {-0.3f, 1.6f, -3}},
    };
    for (const char* file : {"templates/shop_window_a.json", "templates/shop_window_b.json"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file) + ", " + c.view);
            ASSERT_TRUE(LoadText(R"({ "name": "text", "objects": [] })"));
            PlaceWindow(file);
            AddRedWall();
            const Camera& camera = AddCamera(c.eye, c.target);
            renderer_->Render(world);
            renderer_->Render(world);  // the glass has its texture from the first draw on
            EXPECT_EQ(GlassPixelsNotRed(camera, renderer_->ReadScreen()), 0);
        }
}

}  // namespace
}  // namespace skid
