#pragma once
// One camera's picture: its visible objects hear of the draw first (a mirror renders its own
// camera then: a camera drawn into the texture a mirror's glass shows by screen position draws
// only the part of the picture the glass covers), the target is cleared, opaque surfaces are drawn near to far so that hidden
// pixels fail the depth test before they are shaded, the sky fills what they left, and blended
// surfaces and effects go on top far to near. Internal to the renderer.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Frustum.h"
#include "platform/render/Mesh.h"
#include "platform/render/StaticBatch.h"

namespace skid {

class Camera;
class DrawableSet;
class EffectsPass;
class GlProgram;
class Light;
class Material;
class RenderSettings;
class RenderTexture;
class Texture;
struct Drawable;
struct RenderDevice;
struct SunShadow;

class ScenePass {
public:
    ScenePass(RenderDevice& device, EffectsPass& effects, const SunShadow& shadow);

    // `drawables` are those of the camera's world.
    void Draw(Camera& camera, DrawableSet& drawables, int screenWidth, int screenHeight);

private:
    struct Viewport {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // One surface to draw: a sub-mesh of a renderer, or the members of a batch in view.
    struct Surface {
        const Drawable* drawable;
        std::size_t subMesh;
        const StaticBatch::Draw* batch;  // or a renderer's sub-mesh
        const Mesh* batchMesh;
        Material* material;
        float distance;  // from the eye to the middle of its box
    };
    // What every surface of one camera's picture shares.
    struct View {
        Matrix4x4 viewProj;
        Vector3 eye;
        int cullingMask;
        ScreenRect part;  // of the picture, that is drawn
        const RenderSettings* settings;
        const std::vector<Light*>* lights;
        Viewport viewport;
    };

    // The part of the picture a camera drawn into `target` now needs: a glass that shows the
    // target by screen position asked for it.
    ScreenRect PartNeeded(const RenderTexture* target) const;
    void DrawCamera(Camera& camera, int screenWidth, int screenHeight);
    bool TellVisibleObjects(Camera& camera, const ScreenRect& part);
    void CollectSurfaces(const View& view, std::vector<Surface>& opaque, std::vector<Surface>& blended);
    // Returns the sky to draw where nothing else is, if the camera clears to one.
    const Material* ClearTarget(Camera& camera, const RenderSettings& settings);
    void DrawSky(const Material& sky, const View& view);
    void DrawSurface(const Surface& s, const View& view);
    bool InShadowedArea(const Bounds& bounds) const;
    struct LightPick {
        Vector4 position;  // w = 0: direction toward the light
        Vector3 color;
        float range = 1;
        float importance = 0;
    };
    // The lights of one surface, most important first, but the per-pixel suns before the points.
    struct Lights {
        std::vector<LightPick> picks;
        int perPixel = 0, perVertex = 0, suns = 0;  // suns: of the per-pixel ones
    };
    void SetLighting(GlProgram& program, const Material& m, const Lights& lights, const View& view);
    static bool HasFinish(const Material& m);
    static void SetFinish(GlProgram& program, const Material& m, const RenderSettings& settings);
    // Only `points` of the point lights when given (a batch's members that they reach).
    Lights PickLights(const Vector3& center, float radius, const View& view, const std::vector<Light*>* points) const;
    void UploadLights(const Lights& lights, GlProgram& program) const;

    RenderDevice& device_;
    EffectsPass& effects_;
    const SunShadow& shadow_;
    DrawableSet* drawables_ = nullptr;  // of the camera being drawn
    // While a glass hears of a draw: the texture it shows and where the glass lies on screen.
    struct Glass {
        const Texture* reflection;  // null before its mirror first handed it one
        ScreenRect rect;
    };
    std::vector<Glass> glasses_;
};

}  // namespace skid
