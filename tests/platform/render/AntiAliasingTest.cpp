// Anti-aliasing on the screen and in render textures: a red box turned on a black ground. On,
// the box's slanted outline blends into what lies behind; off, every pixel is wholly one or the
// other. Either way the box and the background stand where they are.

#include <memory>

#include "RenderFixture.h"
#include "platform/render/RenderTexture.h"

namespace skid {
namespace {

struct AntiAliasing : RenderFixture {
    void SetUp() override {
        RenderFixture::SetUp();
        settings.skybox = nullptr;
        camera = &AddCamera({0, 0, -5});
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::Black();
        AddBox("Box", {0, 0, 0}, Unlit(Color::Red())).node().SetEulerAngles({0, 0, 27});
    }
    // Pixels neither background nor box: the outline's blend.
    static int Blended(const PixelImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int r = image.At(x, y).r;
                if (r > 30 && r < 225) ++n;
            }
        return n;
    }
    PixelImage DrawInto(const std::shared_ptr<RenderTexture>& texture) {
        camera->targetTexture = texture;
        renderer_->Render(world);
        camera->targetTexture = nullptr;
        return renderer_->ReadPixels(*texture);
    }
    Camera* camera = nullptr;
};

TEST_F(AntiAliasing, SmoothsTheOutlineWhenOnAndDrawsHardEdgesWhenOff) {
    struct Case {
        const char* name;
        int samples;
        bool smooth;
    };
    const Case cases[] = {{"off", 0, false}, {"one sample", 1, false}, {"four samples", 4, true}};
    for (const Case& c : cases) {
        settings.antiAliasing = c.samples;
        for (bool texture : {false, true}) {
            const PixelImage image = texture ? DrawInto(std::make_shared<RenderTexture>(kWidth, kHeight, 16)) : Draw();
            ASSERT_FALSE(image.empty()) << c.name;
            EXPECT_EQ(Centre(image).r, 255) << c.name << (texture ? " texture" : " screen");
            EXPECT_EQ(image.At(1, 1).r, 0) << c.name << (texture ? " texture" : " screen");
            if (c.smooth) EXPECT_GT(Blended(image), 10) << c.name << (texture ? " texture" : " screen");
            else EXPECT_EQ(Blended(image), 0) << c.name << (texture ? " texture" : " screen");
        }
    }
}

}  // namespace
}  // namespace skid
