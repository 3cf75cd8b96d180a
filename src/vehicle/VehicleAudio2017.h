#pragma once
// A car's sounds: the looping engine, whose pitch follows the controller's revs times a
// multiplier that drifting raises; a second source for the gear-shift sound; a crash sound
// for hard contacts, as loud as the blow was hard. In the garage the engine is silent and the pitch no longer follows.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class AudioClip;
class AudioSource;
class VehicleController2017;

class VehicleAudio2017 : public Component {
public:
    std::shared_ptr<const AudioClip> EngineSound;    // the engine loop
    Ref<AudioSource> gearSource;                     // made at start: 2D, not looping
    std::shared_ptr<const AudioClip> gearShiftClip;  // played by ChangeGear
    float gearVolume = 1;                            // of gearSource [Limit: 0 to 1]
    float pitchMultiplier = 1;                       // the wheels pull it toward 1.4 while drifting, else 1
    float PitchMin = 0.4343f;                        // engine pitch at zero revs
    float PitchMax = 1.7f;                           // at full revs; also the cap before the multiplier
    Ref<AudioSource> audioSource;                    // the engine source: the object's first, found at start
    float crashVelocity = 10;                        // m/s of relative speed a contact must exceed to crash
    static constexpr float kLoudestCrash = 30;       // m/s of a crash at full volume
    static constexpr float kSoftestCrash = 0.3f;     // volume of a crash just past crashVelocity
    std::string garageSceneName = "Garage";          // also silent in any scene whose name holds "Garage"
    Ref<AudioSource> crashSound;

    void Start() override;
    void Update() override;
    void OnContactBegin(const Contact& contact) override;

    // Plays gearShiftClip on gearSource from its start.
    void ChangeGear();
    // (1 - value) * from + value * to, value not clamped.
    static float ULerp(float from, float to, float value);

private:
    bool InGarage() const;

    Ref<VehicleController2017> m_TruckController;  // source of the revs
};

}  // namespace skid
