#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/World.h"

namespace skid {

namespace {
float Fraction(const Particle& p) { return p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f; }
}  // namespace

void ParticleSystem::Awake() {
    // Its own stream, seeded from the world's, so a seed replays the smoke too.
    if (auto* shared = world().TryService<Random>())
        random_.Seed(static_cast<std::uint64_t>(shared->Range(0, std::numeric_limits<int>::max())));
    // Clamped because code can set the public field past the registry's range, and a negative
    // count would become a huge size_t.
    particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, kMostParticles)));
}

void ParticleSystem::LateUpdate() {
    const auto dt = static_cast<float>(world().time().deltaTime);
    // Ageing first frees room under maxParticles for this frame's emission, and leaves new
    // particles unmoved until the next frame.
    Age(dt);
    Emit(dt);
}

namespace {
// 1 +- flicker, fast and uneven: two waves per particle, out of step with its neighbours.
float Waver(const ParticleSystem& s, const Particle& p) {
    if (s.flicker <= 0) return 1;
    const float t = p.age * 23.0f + p.seed * 40.0f;
    return 1 + Clamp01(s.flicker) * 0.5f * (std::sin(t) + std::sin(t * 2.7f + 1.3f));
}
}  // namespace

float ParticleSystem::SizeOf(const Particle& p) const {
    return (startSize + (endSize - startSize) * Fraction(p)) * (1 + (Waver(*this, p) - 1) * 0.4f);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float k = Fraction(p), w = Waver(*this, p);
    return {(startColor.r + (endColor.r - startColor.r) * k) * w, (startColor.g + (endColor.g - startColor.g) * k) * w,
            (startColor.b + (endColor.b - startColor.b) * k) * w, startColor.a + (endColor.a - startColor.a) * k};
}

void ParticleSystem::Clear() {
    particles_.clear();
    owed_ = 0;
}

void ParticleSystem::Age(float dt) {
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();  // drawing order does not matter: the renderer sorts
            particles_.pop_back();
            // The index stays put: the particle moved into this slot has not been aged yet.
            continue;
        }
        p.velocity = p.velocity * keep + acceleration * dt;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleSystem::Emit(float dt) {
    const Vector3 from = node().position();
    const float moved = placed_ ? Distance(from, lastPosition_) : 0.0f;
    lastPosition_ = from;
    placed_ = true;
    if (!emissionEnabled) {
        owed_ = 0;
        return;
    }
    owed_ += std::max(rateOverTime, 0.0f) * dt + std::max(rateOverDistance, 0.0f) * moved;
    const double due = std::floor(owed_);
    owed_ = std::isfinite(owed_) ? owed_ - due : 0;
    // Particles due beyond the room left are dropped, so a huge rate costs one full emitter a frame.
    const auto most = static_cast<std::size_t>(std::clamp(maxParticles, 0, kMostParticles));
    const std::size_t room = most > particles_.size() ? most - particles_.size() : 0;
    const std::size_t count = due < static_cast<double>(room) ? static_cast<std::size_t>(due) : room;
    for (std::size_t i = 0; i < count; ++i)
        particles_.push_back({from, Direction() * startSpeed, 0, startLifetime, random_.Range(0.0f, 1.0f)});
}

// Within `spreadAngle` of the object's up, evenly round it.
Vector3 ParticleSystem::Direction() {
    const Vector3 up = node().up();
    Vector3 side = random_.insideUnitSphere();
    side -= up * Dot(side, up);
    // Almost nothing is left across up, so there is no direction to normalise.
    if (side.SqrLength() < 1e-6f) return up;
    const float angle = random_.Range(0.0f, spreadAngle) * kDeg2Rad;
    return up * std::cos(angle) + side.Normalized() * std::sin(angle);
}

}  // namespace skid
