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

// Offers them under "engine", "gearShift", "crash" and "music".
void AddTo(AssetCatalog& catalog);
}  // namespace BuiltInClips

}  // namespace skid
