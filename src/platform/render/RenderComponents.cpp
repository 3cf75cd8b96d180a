/*
 * Tells the component registry which components scene data can name and which of their members it
 * can set. Each Register call ties a type to its name, and the chained Field calls tie a key to
 * the member it stands for. The strings are what scene data is written in, so changing one breaks
 * the data that uses it, while a member can be renamed freely.
 */
#include "platform/render/RenderComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/SkyLight.h"
#include "platform/render/Skybox.h"

namespace skid {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera")
        .Field("clearFlags", &Camera::clearFlags, {"Skybox", "SolidColor", "Depth", "Nothing"})
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("viewportPosition", &Camera::viewportPosition)
        .Field("viewportSize", &Camera::viewportSize)
        .Field("targetTexture", &Camera::targetTexture)
        .Op("Render", &Camera::Render);
    // The key for Light::type is "lightType", the one place here where key and member differ in
    // name.
    registry.Register<Light>("Light")
        .Field("lightType", &Light::type, {"Directional", "Point"})
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("shadowStrength", &Light::shadowStrength);
    registry.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials)
        .Field("castShadows", &MeshRenderer::castShadows);
    registry.Register<Skybox>("Skybox").Field("material", &Skybox::material);
    // These seven keys bear the names of the RenderSettings fields that ResetScene puts back. The
    // quality settings, such as pixelLightCount, have no key here.
    registry.Register<SceneLighting>("SceneLighting")
        .Field("ambientLight", &SceneLighting::ambientLight)
        .Field("fog", &SceneLighting::fog)
        .Field("fogColor", &SceneLighting::fogColor)
        .Field("fogDensity", &SceneLighting::fogDensity)
        .Field("skybox", &SceneLighting::skybox)
        .Field("exposure", &SceneLighting::exposure)
        .Field("bloom", &SceneLighting::bloom);
    registry.Register<SkyLight>("SkyLight").Field("sun", &SkyLight::sun).Field("lamps", &SkyLight::lamps);
}

}  // namespace skid
