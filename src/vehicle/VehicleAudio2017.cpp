/*
 * Turns the car's state into sound. Start looks up the controller, makes the gear source and
 * starts the engine loop, then in a garage scene stops the loop and disables the component. Update
 * maps the controller's Revs to engine pitch, while contacts and ChangeGear set off single sounds
 * on other sources.
 */
#include "vehicle/VehicleAudio2017.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

void VehicleAudio2017::Start() {
    m_TruckController = object().GetComponent<VehicleController2017>();
    if (!m_TruckController) Log::Info("VehicleAudio2017: no VehicleController2017 on the car; the engine pitch stays put");

    AudioSource& gear = object().AddComponent<AudioSource>();
    gear.loop = false;
    gear.playOnAwake = false;
    gear.spatialBlend = 0;
    gear.volume = gearVolume;
    gearSource = &gear;

    // The one scene data put on the car comes before the one just added.
    audioSource = object().GetComponent<AudioSource>();
    audioSource->clip = EngineSound;
    audioSource->loop = true;
    audioSource->Play();

    if (InGarage()) {
        audioSource->Stop();
        SetEnabled(false);
    }
}

void VehicleAudio2017::Update() {
    if (!m_TruckController || !audioSource) return;
    // The cap comes before the multiplier, so the pitch may pass PitchMax: full revs at a
    // multiplier of 1.4 give 1.7 × 1.4 = 2.38.
    audioSource->pitch = std::min(PitchMax, ULerp(PitchMin, PitchMax, m_TruckController->Revs)) * pitchMultiplier;
}

// The harder the blow, the louder the crash: full at kLoudestCrash.
void VehicleAudio2017::OnContactBegin(const Contact& contact) {
    const float v = contact.relativeVelocity.Length();
    // A crash still sounding is left to finish, so a burst of contacts does not restart it.
    if (!crashSound || v <= crashVelocity || crashSound->isPlaying()) return;
    // 15 m/s gives 15 / 30 = 0.5; the 0.3 floor acts only below 9 m/s, so only when crashVelocity
    // is under 9.
    crashSound->volume = std::clamp(v / kLoudestCrash, kSoftestCrash, 1.0f);
    crashSound->Play();
}

void VehicleAudio2017::ChangeGear() {
    if (!gearSource) return;
    gearSource->clip = gearShiftClip;
    gearSource->Play();
}

float VehicleAudio2017::ULerp(float from, float to, float value) { return (1.0f - value) * from + value * to; }

bool VehicleAudio2017::InGarage() const {
    const std::string& scene = world().activeScene().name;
    return scene.find("Garage") != std::string::npos || scene == garageSceneName;
}

}  // namespace skid
