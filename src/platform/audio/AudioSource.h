#pragma once
// Plays one clip at a time from its object. The play state is kept here, advanced by the
// audio service in real time, so it reads the same with or without a sound device.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"

namespace skid {

class Audio;
class AudioClip;

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;  // what Play starts; a new clip takes effect at the next Play
    bool loop = false;                      // starts over at the end instead of stopping
    bool playOnAwake = true;                // plays whenever the component is enabled
    float volume = 1;                       // [Limit: 0 to 1] heard within these
    float pitch = 1;                        // playback rate, 1 is the clip's own [Limit: >= 0]
    float spatialBlend = 0;                 // 0 heard alike everywhere, 1 placed at the object [Limit: 0 to 1]

    void OnEnable() override;
    void OnDisable() override;

    // Starts `clip` from its beginning, also when it already plays; nothing without a clip.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    double time() const { return cursor_; }  // seconds into the clip that plays
    const std::shared_ptr<const AudioClip>& playingClip() const { return playingClip_; }
    // Counts the calls of Play that started something, so a device can tell a restart.
    std::uint64_t starts() const { return starts_; }

private:
    friend class Audio;
    void Advance(double realSeconds);

    Audio* audio_ = nullptr;
    std::shared_ptr<const AudioClip> playingClip_;
    bool playing_ = false;
    double cursor_ = 0;
    std::uint64_t starts_ = 0;
};

}  // namespace skid
