#pragma once
// A help for holding a slide, not an autopilot: while the car slides (nose off its travel, on the
// ground, moving, handbrake off) and the player counter-steers, it damps an outward swing of the
// drift angle as far as they counter-steer, and a swing back as far as the throttle also holds the
// rear out (none on full lock with the throttle floored), so the slide moves over a time a person
// can answer. It sets no angle of its own: the throttle and the counter-steer (see CounterSteer) still
// decide where the slide goes, so holding full opposite lock with the throttle floored straightens
// the car or spins it as it would without help. The player's level, kept under the stored key
// "assist": 0 Off, 1 Light, 2 Standard (also when absent or unknown). Past 90 degrees, spun, it lets go.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class RigidBody;
class StoredPreferences;
class VehicleController2017;

enum class AssistLevel : std::int32_t { Off = 0, Light = 1, Standard = 2 };

class DriftAssist : public Component {
public:
    static constexpr const char* kLevelKey = "assist";
    // The level the player chose; Standard when none or an unknown one is stored.
    static AssistLevel StoredLevel(const StoredPreferences& prefs);
    static void StoreLevel(StoredPreferences& prefs, AssistLevel level);

    float engageAngle = 4;       // degrees of drift from which the assist works [Limit: 0 to 90]
    float minSpeed = 5;          // mph below which it rests [Limit: 0 to 300]
    float lightDamping = 6;      // per second: share of the drift angle's swing taken away at full input, Light [Limit: 0 to 60]
    float standardDamping = 12;  // the same at Standard [Limit: 0 to 60]

    void Start() override;
    void Update() override;

    AssistLevel level() const { return level_; }

private:
    bool Sliding(float speedMph) const;

    Ref<RigidBody> body_;
    Ref<VehicleController2017> controller_;
    AssistLevel level_ = AssistLevel::Standard;
    float angle_ = 0;        // drift angle, radians: + the nose right of the travel
    float swing_ = 0;        // radians per second
    long long lastStep_ = -1;
    float lastAngle_ = 0;
};

}  // namespace skid
