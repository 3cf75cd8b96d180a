#pragma once
// The rest of what a car sounds like beside its engine note: the roar of the engine pulling,
// as loud as the throttle and the revs ask; the squeal of tyres that slide, louder and higher
// the more they slip; the wind, rising with speed; and the knock of light things struck below
// the speed of a crash. Each plays on a source of its own, made at start, heard alike wherever
// the car is. Silent in the garage, as the engine is.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class AudioClip;
class AudioSource;
class VehicleAudio2017;
class VehicleController2017;

class VehicleNoise : public Component {
public:
    std::shared_ptr<const AudioClip> loadClip, squealClip, windClip, knockClip;
    float loadVolume = 1;       // of the roar at full throttle and full revs [Limit: 0 to 1]
    float squealVolume = 0.8f;  // at full slip [Limit: 0 to 1]
    float windVolume = 0.55f;   // at windSpeed [Limit: 0 to 1]
    float windSpeed = 60;       // m/s at which the wind is at its loudest [Limit: > 0]
    float slipStart = 0.14f;    // slip angle, radians, from which a tyre squeals (a wheel's drift)
    float slipFull = 0.6f;      // and at which it squeals its loudest and highest [Limit: > slipStart]
    float knockVelocity = 2.5f; // m/s a contact must pass to knock; the crash sound takes over above its own

    // What it sets its sources to, 0..1 each: read by tests and shown nowhere.
    float load() const { return load_; }
    float squeal() const { return squeal_; }

    void Start() override;
    void Update() override;
    void OnContactBegin(const Contact& contact) override;

private:
    AudioSource& Loop(const std::shared_ptr<const AudioClip>& clip);
    float Slip() const;

    Ref<VehicleController2017> controller_;
    Ref<VehicleAudio2017> engine_;
    Ref<AudioSource> load_source_, squeal_source_, wind_source_, knock_source_;
    float load_ = 0, squeal_ = 0;
};

}  // namespace skid
