#pragma once
// The game's sounds, made by code when first played: nothing is read from disk.

#include <memory>

namespace skid {

class AssetCatalog;
class AudioClip;

namespace BuiltInClips {
constexpr int kSampleRate = 22050;
constexpr float kEngineFiringHz = 60;  // firing rate of the engine loop at pitch 1

// One second of a four-cylinder engine: a firing pulse train whose harmonics move with the pitch.
std::shared_ptr<AudioClip> Engine();
// A short mechanical clunk and whoosh.
std::shared_ptr<AudioClip> GearShift();
// An impact: a low thud, broadband noise and ringing metal.
std::shared_ptr<AudioClip> Crash();
// Eight seconds of a calm four-chord loop with bass, arpeggio and drums.
std::shared_ptr<AudioClip> Music();
// The engine's roar under load, fired like Engine() so that the two keep one pitch.
std::shared_ptr<AudioClip> EngineLoad();
// A looping tyre screech near 900 Hz at pitch 1, wavering and chattering, over scrubbing hiss.
std::shared_ptr<AudioClip> TyreSqueal();
// A looping rush of air: low buffeting and a hiss, in slow gusts.
std::shared_ptr<AudioClip> Wind();
// A light thing knocked: a thump and a hollow shell.
std::shared_ptr<AudioClip> Knock();
// Eight seconds of a quiet city far off: traffic rumble, a passing car, a bird.
std::shared_ptr<AudioClip> CityAmbience();

// Offers them under "engine", "gearShift", "crash", "music", "engineLoad", "tyreSqueal",
// "wind", "knock" and "cityAmbience".
void AddTo(AssetCatalog& catalog);
}  // namespace BuiltInClips

}  // namespace skid
