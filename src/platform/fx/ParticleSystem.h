#pragma once
// A simple emitter (tyre smoke, flames): while its emission is on it sends particles out of
// its object's position in a cone about the object's up axis, so many a second and so many a
// metre the object moves; each lives out its lifetime growing and fading, also after the
// emission is switched off. The renderer draws each particle as a soft camera-facing sprite of
// SizeOf and ColorOf, blended over the scene or, additive, glowing on it.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace skid {

struct Particle {
    Vector3 position;   // world units
    Vector3 velocity;   // world units per second
    float age = 0;      // game seconds since it was sent out
    float lifetime = 1; // game seconds it lives
    float seed = 0;     // 0 to 1, its own: where it is in its flicker
};

class ParticleSystem : public Component {
public:
    static constexpr int kMostParticles = 10000;  // the ceiling of maxParticles

    bool emissionEnabled = true;                    // sends out new particles while on
    float rateOverTime = 20;                        // particles per second of game time [Limit: >= 0]
    float rateOverDistance = 0;                     // particles per world unit the emitter moves [Limit: >= 0]
    float startLifetime = 1.5f;                     // seconds [Limit: > 0]
    float startSpeed = 1.0f;                        // world units per second [Limit: >= 0]
    float spreadAngle = 25;                         // degrees off the object's up [Limit: 0 to 180]
    float startSize = 0.4f;                         // world units across when sent out [Limit: >= 0]
    float endSize = 1.6f;                           // world units across at the end of life [Limit: >= 0]
    Color startColor{0.85f, 0.85f, 0.85f, 0.6f};
    Color endColor{0.9f, 0.9f, 0.9f, 0.0f};
    float drag = 1.0f;                              // share of speed lost per second [Limit: >= 0]
    Vector3 acceleration{0, 0.8f, 0};               // world units per second squared; smoke rises
    int maxParticles = 200;                         // alive at once [Limit: 0 to kMostParticles]
    bool additive = false;                          // adds its light to the scene (flames) instead of covering it
    float flicker = 0;                              // share by which size and brightness waver [Limit: 0 to 1]

    void Awake() override;
    void LateUpdate() override;

    const std::vector<Particle>& particles() const { return particles_; }
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    void Clear();

private:
    void Age(float dt);
    void Emit(float dt);
    Vector3 Direction();

    Random random_;
    std::vector<Particle> particles_;
    double owed_ = 0;  // particles due but not yet sent out
    Vector3 lastPosition_;
    bool placed_ = false;  // lastPosition_ holds where the emitter was last frame
};

}  // namespace skid
