#pragma once
// A simple emitter (tyre smoke): while its emission is on it sends particles out of its
// object's position in a cone about the object's up axis; each lives out its lifetime
// growing and fading, also after the emission is switched off. The renderer draws each
// particle as a camera-facing quad of SizeOf and ColorOf.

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
};

class ParticleSystem : public Component {
public:
    static constexpr int kMostParticles = 10000;  // the ceiling of maxParticles

    bool emissionEnabled = true;                    // sends out new particles while on
    float rateOverTime = 20;                        // particles per second of game time [Limit: >= 0]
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
};

}  // namespace skid
