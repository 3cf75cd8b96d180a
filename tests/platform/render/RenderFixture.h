/*
 * Gives each test a fresh world and settings, while the GL context and the renderer are static and
 * shared by the whole suite. SetUp hands the settings and the renderer to the world, the test then
 * adds cameras and boxes, and Draw renders that world and reads its pixels back. A derived fixture
 * with its own SetUp has to call this one first.
 */
#pragma once
// A world drawn by the real renderer into an offscreen context: small scenes built in code,
// checked by their pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenDrawing.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace skid {

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    static void SetUpTestSuite() {
        OpenOffscreenDrawing(kWidth, kHeight, context_, renderer_);
    }
    static void TearDownTestSuite() {
        // The renderer goes first, so that the context still exists while the renderer is
        // destroyed.
        renderer_.reset();
        context_.reset();
    }

    void SetUp() override {
        // If the suite's setup failed the pointer is null, and the lines below would dereference
        // it.
        ASSERT_TRUE(renderer_);
        world.Provide(settings);
        world.Provide(*renderer_);
        world.AddSystem(settings);
    }

    // A camera at `position` looking at `target`, clearing to black.
    Camera& AddCamera(Vector3 position, Vector3 target = {0, 0, 0}, std::string name = "Camera") {
        SceneObject& o = world.CreateObject(std::move(name));
        o.node().SetPosition(position);
        o.node().LookAt(target);
        Camera& c = o.AddComponent<Camera>();
        c.clearFlags = CameraClearFlags::SolidColor;
        c.backgroundColor = Color::Black();
        return c;
    }

    // An unlit box, so that its colour reads back exactly.
    MeshRenderer& AddBox(std::string name, Vector3 position, std::shared_ptr<Material> material, int layer = 0) {
        SceneObject& o = world.CreateObject(std::move(name));
        o.node().SetPosition(position);
        o.SetLayer(layer);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = MeshBuilder::Box();
        r.SetMaterial(std::move(material));
        return r;
    }

    static std::shared_ptr<Material> Unlit(Color c) { return std::make_shared<Material>("unlit", ShaderKind::Unlit, c); }

    // Draws the world as it stands without advancing time; a test that needs time to pass calls
    // world.Frame itself.
    PixelImage Draw() {
        renderer_->Render(world);
        return renderer_->ReadScreen();
    }
    Color32 Centre(const PixelImage& image) const { return image.At(image.width() / 2, image.height() / 2); }

    static constexpr Color32 kRed{255, 0, 0, 255};
    static constexpr Color32 kBlack{0, 0, 0, 255};

    static inline std::unique_ptr<OffscreenContext> context_;
    static inline std::unique_ptr<Renderer> renderer_;
    RenderSettings settings;
    // Declared after the settings and so destroyed before them, as the world has been given a
    // reference to them.
    World world;
};

}  // namespace skid
