/*
 * Plays the renderer's part towards a mirror component: tests place one or two drawing cameras,
 * announce them through `OnWillDraw` and read back what that call left in the world. The results
 * show up in the texture the component hands out, in the glass material's "_ReflectionTex" and in
 * extra cameras recognised by their name. The fixture's mirror, materials and render settings are
 * built afresh for each test, and the helpers all work on them. The last test makes the same call
 * while a scene is being built, to follow a reflection camera across a scene load.
 */
#include <gtest/gtest.h>

#include <string>

#include "ViewsFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Skybox.h"
#include "views/MirrorReflection.h"

namespace skid {
namespace {

// Without a renderer a camera's Render draws nothing, so each draw call here stands for a
// camera about to draw the mirror; the pictures themselves are checked in MirrorPixelsTest.
class Mirror : public ViewsFixture {
protected:
    // Members are initialised before this body runs, so the mirror object and both materials
    // declared further down already exist here.
    Mirror() {
        world.Provide(settings);
        mirror.node().SetPosition({1, 0.5f, 5});
        // The up axis, which is the mirror's normal, becomes about (-0.17, 0.17, -0.97). With no
        // component at zero, a mixed-up axis or sign in the plane maths cannot cancel out
        // unnoticed.
        mirror.node().SetEulerAngles({-80, 10, 0});  // stands nearly upright, facing -z
        MeshRenderer& r = mirror.AddComponent<MeshRenderer>();
        r.mesh = MeshBuilder::Plane(4, 4);
        // Two slots with different shaders, to show that the reflection is handed to the one that
        // has the property and not to its neighbour.
        r.materials = {glass, paint};
    }
    // `fromMirror` is an offset along the world's axes, not the mirror's. A negative z puts the
    // camera on the reflecting side.
    Camera& DrawingCamera(const std::string& name, Vector3 fromMirror) {
        SceneObject& o = world.CreateObject(name);
        o.node().SetPosition(mirror.node().position() + fromMirror);
        o.node().LookAt(mirror.node().position());
        return o.AddComponent<Camera>();
    }
    // Takes any component, not just a camera, so that a test can also pass a caller the mirror has
    // to ignore.
    void Draw(Component& camera) { reflection.OnWillDraw(camera); }
    // Searches the world anew at every call, because the mirror may have created or removed
    // cameras since. The pointers are not owned and dangle once the mirror is disabled.
    std::vector<Camera*> ReflectionCameras() {
        std::vector<Camera*> found;
        for (Camera* c : world.FindObjectsOfType<Camera>())
            if (c->object().name().starts_with("Mirror Refl Camera")) found.push_back(c);
        return found;
    }
    // The name joins the mirror's id and the drawing camera's id, so a match proves which pair a
    // reflection camera belongs to.
    std::string NameFor(const Camera& drawing) const {
        return "Mirror Refl Camera id" + std::to_string(reflection.instanceId()) + " for " +
               std::to_string(drawing.instanceId());
    }
    Vector3 Normal() const { return mirror.node().up(); }

    RenderSettings settings;
    std::shared_ptr<Material> glass = std::make_shared<Material>("Glass", ShaderKind::Mirror);
    std::shared_ptr<Material> paint = std::make_shared<Material>("Frame", ShaderKind::Lit);
    SceneObject& mirror = world.CreateObject("Mirror");
    // Must stay below `mirror`, whose reference its initialiser uses: members are initialised in
    // the order they are declared.
    MirrorReflection& reflection = mirror.AddComponent<MirrorReflection>();
};

TEST_F(Mirror, EachDrawingCameraGetsItsOwnReflectionCameraAndAllShareOneTexture) {
    Camera& main = DrawingCamera("Main", {0, 2, -12});
    Camera& other = DrawingCamera("Other", {6, 1, -9});
    EXPECT_EQ(reflection.reflectionTexture(), nullptr) << "nothing before the first draw";
    // The draws alternate so that each camera returns after the other has used the mirror. A
    // mirror that remembered just its latest camera would end up with more than two reflection
    // cameras.
    Draw(main);
    Draw(other);
    Draw(main);
    Draw(other);

    const std::shared_ptr<RenderTexture> texture = reflection.reflectionTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 256);
    EXPECT_EQ(texture->height(), 256);
    EXPECT_EQ(texture->depth(), 16);
    EXPECT_TRUE(texture->isPowerOfTwo);
    EXPECT_EQ(texture->name(), "__MirrorReflection" + std::to_string(reflection.instanceId()));

    const std::vector<Camera*> cameras = ReflectionCameras();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0]->object().name(), NameFor(main));
    EXPECT_EQ(cameras[1]->object().name(), NameFor(other));
    for (Camera* c : cameras) {
        EXPECT_FALSE(c->enabled()) << "draws only when the mirror asks";
        EXPECT_EQ(c->targetTexture, texture);
        EXPECT_NE(c->object().GetComponent<Skybox>(), nullptr);
    }
    EXPECT_EQ(glass->GetTexture("_ReflectionTex"), texture);
    EXPECT_EQ(paint->GetTexture("_ReflectionTex"), nullptr) << "a material without the property is left alone";
}

// Compares two routes to the same view-space point: the reflection camera looking at p, and the
// drawing camera looking at p's mirror image. If they agree, the view matrix contains exactly one
// reflection in the expected plane.
TEST_F(Mirror, TheReflectionViewSeesTheWorldMirroredInThePlanePushedOutByTheOffset) {
    Camera& main = DrawingCamera("Main", {0.5f, 3, -12});
    Draw(main);
    Camera& view = *ReflectionCameras().at(0);

    const Vector3 n = Normal(), pos = mirror.node().position();
    // Points x on the plane satisfy Dot(n, x) + d = 0, and subtracting the offset moves the plane
    // along the normal. For pos + n * 2 the distance is 2 - offset, so its image is pos - n * (2 -
    // 2 * offset).
    const float d = -Dot(n, pos) - reflection.m_ClipPlaneOffset;
    auto mirrored = [&](Vector3 p) { return p - n * (2 * (Dot(n, p) + d)); };
    // The second point lies about 3.7 behind the mirror and the others in front, so the mapping is
    // checked from both sides.
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{3, -2, 8}, Vector3{-5, 4, 1}, pos + n * 2}) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        ExpectNear(view.worldToCameraMatrix().MultiplyPoint(p), main.worldToCameraMatrix().MultiplyPoint(mirrored(p)),
                   1e-3f);
    }
    // Left where the drawing camera is, once the reflection is drawn.
    ExpectNear(view.node().position(), main.node().position(), 1e-4f);
}

// Works in clip space, where a depth of -1 after the division by w is the near plane and 1 the far
// plane.
TEST_F(Mirror, TheReflectionsNearPlaneIsTheMirrorSoNothingBehindItShows) {
    Camera& main = DrawingCamera("Main", {0.5f, 3, -12});
    Draw(main);
    const Camera& view = *ReflectionCameras().at(0);
    const Matrix4x4 clip = view.projectionMatrix() * view.worldToCameraMatrix();
    // A point behind the eye has a negative w, which would flip the sign of the quotient and make
    // the depth meaningless. The mirrored eye is about 12 behind the glass, so even the point 2
    // behind it passes this check.
    auto depth = [&](Vector3 p) {
        const Vector4 c = clip * Vector4{p.x, p.y, p.z, 1};
        EXPECT_GT(c.w, 0) << "in front of the eye";
        return c.z / c.w;
    };
    const Vector3 n = Normal(), pos = mirror.node().position();
    const Vector3 along = mirror.node().right();
    const Vector3 onPlane = pos + n * reflection.m_ClipPlaneOffset;

    // One point at depth -1 would also fit an ordinary near plane square to the view. The second,
    // 1.5 to the side, fits only if the near plane is tilted to lie in the mirror, as the camera
    // looks at it from an angle.
    EXPECT_NEAR(depth(onPlane), -1, 1e-3f);
    EXPECT_NEAR(depth(onPlane + along * 1.5f), -1, 1e-3f);
    const float inFront = depth(pos + n * 3 + along * 0.5f);
    EXPECT_GT(inFront, -1);
    EXPECT_LT(inFront, 1);
    EXPECT_LT(depth(pos - n * 2), -1) << "behind the mirror: clipped";
}

// The lens values are set before the first draw. The sky is changed between later draws, which
// shows that the settings are copied again each time and not just when the reflection camera is
// created.
TEST_F(Mirror, TheReflectionCameraTakesTheDrawingCamerasLensAndClearing) {
    Camera& main = DrawingCamera("Main", {0, 2, -12});
    main.fieldOfView = 48;
    main.nearClipPlane = 0.5f;
    main.farClipPlane = 640;
    main.orthographicSize = 7;
    main.SetAspect(2.5f);
    main.clearFlags = CameraClearFlags::SolidColor;
    main.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    Draw(main);
    Camera& view = *ReflectionCameras().at(0);
    EXPECT_EQ(view.fieldOfView, 48);
    EXPECT_EQ(view.nearClipPlane, 0.5f);
    EXPECT_EQ(view.farClipPlane, 640);
    EXPECT_EQ(view.orthographicSize, 7);
    EXPECT_EQ(view.aspect(), 2.5f);
    EXPECT_EQ(view.clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(view.backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));

    // Clearing to the sky: the drawing camera's own sky, or none.
    Skybox& sky = *view.object().GetComponent<Skybox>();
    // The drawing camera has no Skybox component yet, so the reflection's own one must be switched
    // off. Once the drawing camera gets a sky, the next draw switches it on with the very same
    // material object.
    main.clearFlags = CameraClearFlags::Skybox;
    Draw(main);
    EXPECT_FALSE(sky.enabled());
    auto dusk = std::make_shared<Material>("Dusk", ShaderKind::Sky);
    main.object().AddComponent<Skybox>().material = dusk;
    Draw(main);
    EXPECT_TRUE(sky.enabled());
    EXPECT_EQ(sky.material, dusk);
}

TEST_F(Mirror, LayerFourIsNeverReflected) {
    Camera& main = DrawingCamera("Main", {0, 2, -12});
    // Bit n stands for layer n, and bit 4 is cleared from whatever is asked for: everything
    // becomes everything but 16, 16 alone becomes 0, and 51 becomes 35.
    for (auto [layers, mask] : {std::pair{-1, ~(1 << 4)}, {1 << 4, 0}, {0b110011, 0b100011}}) {
        reflection.m_ReflectLayers = layers;
        Draw(main);
        EXPECT_EQ(ReflectionCameras().at(0)->cullingMask, mask) << "layers " << layers;
    }
}

TEST_F(Mirror, ANewSizeGivesANewTextureOnTheNextDraw) {
    Camera& main = DrawingCamera("Main", {0, 2, -12});
    Draw(main);
    const std::shared_ptr<RenderTexture> first = reflection.reflectionTexture();
    Draw(main);
    EXPECT_EQ(reflection.reflectionTexture(), first) << "made once and reused";

    // Setting the field does nothing by itself; the size is compared at the next draw.
    reflection.m_TextureSize = 128;
    EXPECT_EQ(reflection.reflectionTexture(), first);
    Draw(main);
    const std::shared_ptr<RenderTexture> second = reflection.reflectionTexture();
    // `first` still holds the old texture, so the new one cannot happen to get the same address.
    // The existing reflection camera and the glass must both move over to the new texture.
    ASSERT_NE(second, first);
    EXPECT_EQ(second->width(), 128);
    EXPECT_EQ(second->height(), 128);
    EXPECT_EQ(ReflectionCameras().at(0)->targetTexture, second);
    EXPECT_EQ(glass->GetTexture("_ReflectionTex"), second);
}

TEST_F(Mirror, DisablingRemovesTextureAndReflectionCamerasAndDrawingMakesThemAnew) {
    Camera& main = DrawingCamera("Main", {0, 2, -12});
    Camera& other = DrawingCamera("Other", {6, 1, -9});
    Draw(main);
    Draw(other);
    ASSERT_EQ(ReflectionCameras().size(), 2u);

    reflection.SetEnabled(false);
    EXPECT_EQ(reflection.reflectionTexture(), nullptr);
    EXPECT_TRUE(ReflectionCameras().empty());
    // An object that had merely lost its Camera would escape the search by component, so the
    // scene's roots are checked by name as well.
    for (auto& root : world.roots()) EXPECT_FALSE(root->name().starts_with("Mirror Refl Camera"));

    const std::shared_ptr<Texture> before = glass->GetTexture("_ReflectionTex");
    reflection.SetEnabled(true);
    EXPECT_EQ(reflection.reflectionTexture(), nullptr) << "made on demand only";
    Draw(other);
    ASSERT_TRUE(reflection.reflectionTexture());
    EXPECT_NE(reflection.reflectionTexture(), before);
    // Just `other` has drawn since the mirror came back, so nothing may be made for `main`.
    ASSERT_EQ(ReflectionCameras().size(), 1u);
    EXPECT_EQ(ReflectionCameras()[0]->object().name(), NameFor(other));
}

TEST_F(Mirror, AReflectionCameraRemovedByOthersIsReplacedOnTheNextDraw) {
    Camera& main = DrawingCamera("Main", {0, 2, -12});
    Draw(main);
    // Destroyed behind the mirror's back: the next draw must notice that the camera it made is
    // gone instead of using it.
    world.DestroyImmediate(ReflectionCameras().at(0)->object());
    ASSERT_TRUE(ReflectionCameras().empty());
    Draw(main);
    ASSERT_EQ(ReflectionCameras().size(), 1u);
    EXPECT_EQ(ReflectionCameras()[0]->object().name(), NameFor(main));
}

// Each of the three refused draws breaks one condition while the other two hold, so none of them
// can hide behind another.
TEST_F(Mirror, IsNotUpdatedWithoutAnEnabledRendererWithAMaterialOrWithoutACamera) {
    Camera& main = DrawingCamera("Main", {0, 2, -12});
    MeshRenderer& r = *mirror.GetComponent<MeshRenderer>();
    r.SetEnabled(false);
    Draw(main);
    r.SetEnabled(true);
    r.materials.clear();
    Draw(main);
    r.materials = {glass};
    Draw(*mirror.GetComponent<MeshRenderer>());  // a call from something that is not a camera
    EXPECT_EQ(reflection.reflectionTexture(), nullptr);
    EXPECT_TRUE(ReflectionCameras().empty());

    Draw(main);
    const std::shared_ptr<Texture> last = glass->GetTexture("_ReflectionTex");
    ASSERT_TRUE(last);
    // The new size makes the skipped draw visible: had it gone through, the glass would now hold a
    // different, 64-pixel texture.
    reflection.m_TextureSize = 64;
    r.SetEnabled(false);
    Draw(main);
    EXPECT_EQ(glass->GetTexture("_ReflectionTex"), last) << "keeps the texture it last received";
}

TEST_F(Mirror, PerPixelLightsAndCullingAreAsBeforeOnceTheReflectionIsDrawn) {
    Camera& main = DrawingCamera("Main", {0, 2, -12});
    settings.pixelLightCount = 6;
    // Both branches must leave 6 lights and normal culling behind, whether or not the lights were
    // switched off in between.
    for (bool disableLights : {true, false}) {
        reflection.m_DisablePixelLights = disableLights;
        Draw(main);
        EXPECT_EQ(settings.pixelLightCount, 6);
        EXPECT_FALSE(settings.invertCulling);
    }
}

// The scene made in code: a mirror and the camera that draws it.
class MirrorScene : public SceneSource {
public:
    // Ignores the entry and creates nothing yet; the objects appear when the world calls Build on
    // the result.
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry&, std::string&) override {
        struct Built : PreparedScene {
            void Build(World& world) override {
                SceneObject& m = world.CreateObject("Mirror");
                m.AddComponent<MeshRenderer>().materials = {std::make_shared<Material>("Glass", ShaderKind::Mirror)};
                MirrorReflection& mirror = m.AddComponent<MirrorReflection>();
                SceneObject& cam = world.CreateObject("Main");
                cam.node().SetPosition({0, 5, -10});
                // Draws during the build, so each load leaves a third root behind: the reflection
                // camera. The renderer with its material has to be there first, or the draw would
                // be skipped.
                mirror.OnWillDraw(cam.AddComponent<Camera>());
            }
        };
        return std::make_unique<Built>();
    }
};

TEST(MirrorScene, ALoadTakesTheMirrorsReflectionCamerasWithIt) {
    World world;
    MirrorScene source;
    world.SetSceneSource(source);
    world.SetSceneList({{0, "hall", "scenes/hall.json"}});
    ASSERT_TRUE(world.LoadSceneNow("hall"));
    ASSERT_EQ(world.roots().size(), 3u);
    world.LoadScene("hall");
    world.Frame(1.0 / 60);

    std::vector<std::string> names;
    for (auto& root : world.roots()) names.push_back(root->name());
    // The ids are read after the second load and so belong to the new mirror and camera. A
    // leftover from the first load would appear as a fourth name.
    const std::string fresh = "Mirror Refl Camera id" +
                              std::to_string(world.FindObjectOfType<MirrorReflection>()->instanceId()) + " for " +
                              std::to_string(world.Find("Main")->GetComponent<Camera>()->instanceId());
    EXPECT_EQ(names, (std::vector<std::string>{"Mirror", "Main", fresh}))
        << "the old scene's reflection camera is gone; the new mirror made its own";
}

}  // namespace
}  // namespace skid
