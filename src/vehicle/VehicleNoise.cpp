/*
 * Layers engine load, tyre squeal, wind and knocks over the engine note. Start makes the sources,
 * with the three loops already running at volume 0, and Update then only moves volumes and
 * pitches, from the controller's throttle, revs, speed and wheel slip. Knocks come from contacts
 * instead. VehicleAudio2017 supplies the engine pitch to copy and the speed at which a knock gives
 * way to a crash.
 */
#include "vehicle/VehicleNoise.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

namespace {
constexpr float kSpinStart = 0.3f, kSpinFull = 1.3f;  // slip ratio of a spinning or locked wheel
constexpr float kMoving = 2;                          // m/s below which nothing slides audibly
constexpr float kEase = 12;                           // per second, toward what the car asks
constexpr float kMph = 2.23693633f;

// Closes a share of the gap per call: at 1/60 s that is 12 / 60 = 0.2. The cap at 1 keeps a long
// frame from overshooting the target.
float Ease(float from, float to, float dt) { return from + (to - from) * std::min(1.0f, kEase * dt); }
// With 0.14 and 0.6 as the ends, 0.37 gives 0.23 / 0.46 = 0.5. The ends must differ.
float Ramp(float x, float from, float to) { return std::clamp((x - from) / (to - from), 0.0f, 1.0f); }
}  // namespace

AudioSource& VehicleNoise::Loop(const std::shared_ptr<const AudioClip>& clip) {
    AudioSource& s = object().AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.spatialBlend = 0;
    s.volume = 0;
    s.clip = clip;
    s.loop = true;
    if (clip) s.Play();
    return s;
}

void VehicleNoise::Start() {
    controller_ = object().GetComponent<VehicleController2017>();
    engine_ = object().GetComponent<VehicleAudio2017>();
    const std::string& scene = world().activeScene().name;
    // Returning before any source is made leaves the source references empty, which Update and
    // OnContactBegin test for.
    if (scene.find("Garage") != std::string::npos || (engine_ && scene == engine_->garageSceneName)) {
        SetEnabled(false);
        return;
    }
    load_source_ = &Loop(loadClip);
    squeal_source_ = &Loop(squealClip);
    wind_source_ = &Loop(windClip);
    AudioSource& knock = object().AddComponent<AudioSource>();
    knock.playOnAwake = false;
    knock.clip = knockClip;
    knock_source_ = &knock;
}

// The most any grounded wheel slides, 0 (gripping) to 1 (sliding its hardest).
float VehicleNoise::Slip() const {
    float most = 0;
    for (const Ref<WheelCollider>& wheel : controller_->Wheel_Colliders) {
        WheelHit hit;
        if (!wheel || !wheel->GetGroundHit(hit)) continue;
        // Sideways slide and wheel spin are scaled apart and the larger wins, so one locked wheel
        // is enough for a full squeal.
        most = std::max({most, Ramp(std::fabs(hit.sidewaysSlip), slipStart, slipFull),
                         Ramp(std::fabs(hit.forwardSlip), kSpinStart, kSpinFull)});
    }
    return most;
}

void VehicleNoise::Update() {
    if (!controller_ || !load_source_) return;
    // Unscaled time keeps the easing at its real-time pace when game time is slowed.
    const float dt = static_cast<float>(world().time().unscaledDeltaTime);
    const float speed = controller_->currentSpeed / kMph;
    // Pulling: the throttle's share, fuller the higher the revs; a closed throttle leaves the note.
    const float pull = std::max(controller_->throttle(), 0.0f) * (0.35f + 0.65f * std::clamp(controller_->Revs, 0.0f, 1.0f));
    load_ = Ease(load_, pull, dt);
    load_source_->volume = loadVolume * load_;
    if (engine_ && engine_->audioSource) load_source_->pitch = engine_->audioSource->pitch;

    squeal_ = Ease(squeal_, speed > kMoving ? Slip() : 0.0f, dt);
    squeal_source_->volume = squealVolume * squeal_;
    squeal_source_->pitch = 0.85f + 0.35f * squeal_;

    const float rush = Ramp(speed, 3, windSpeed);
    // The volume grows as rush to the power 1.5, so light wind stays faint: a rush of 0.25 gives
    // 0.125.
    wind_source_->volume = windVolume * rush * std::sqrt(rush);
    wind_source_->pitch = 0.7f + 0.6f * rush;
}

void VehicleNoise::OnContactBegin(const Contact& contact) {
    const float v = contact.relativeVelocity.Length();
    const float crash = engine_ ? engine_->crashVelocity : 1e9f;
    // The upper bound mirrors the test in VehicleAudio2017, so a contact counts as a knock or a
    // crash, not both. With a crashVelocity of 10, a 5 m/s blow knocks at 0.5.
    if (!knock_source_ || v <= knockVelocity || v > crash) return;
    knock_source_->volume = Ramp(v, 0, crash);
    knock_source_->Play();
}

}  // namespace skid
