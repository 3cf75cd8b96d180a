/*
 * Ties the names used in scene data to the public data members and Clear methods of two effect
 * components. It has to run on a registry before scene files naming these components are read
 * through it, because an unknown component or field gets the whole file refused.
 */
#include "platform/fx/FxComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"

namespace skid {

void RegisterFxComponents(ComponentRegistry& registry) {
    // The strings are the spelling scene files use, so a C++ member can be renamed freely, but
    // changing its string breaks files that hold the old one.
    registry.Register<TrailRenderer>("TrailRenderer")
        .Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("emitting", &TrailRenderer::emitting)
        .Op("Clear", &TrailRenderer::Clear);
    // The range on maxParticles refuses 10001 in a scene file; ParticleSystem clamps to the same
    // range when it emits, which covers values set from code.
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("rateOverDistance", &ParticleSystem::rateOverDistance)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("drag", &ParticleSystem::drag)
        .Field("acceleration", &ParticleSystem::acceleration)
        .Field("maxParticles", &ParticleSystem::maxParticles, Limit::Between(0, ParticleSystem::kMostParticles))
        .Field("additive", &ParticleSystem::additive)
        .Field("flicker", &ParticleSystem::flicker)
        .Op("Clear", &ParticleSystem::Clear);
}

}  // namespace skid
