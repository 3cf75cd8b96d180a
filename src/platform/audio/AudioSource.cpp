/*
 * Keeps one clip's play state as a flag, a cursor and a start count, which the audio service
 * advances and reads.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"

namespace skid {

void AudioSource::OnEnable() {
    audio_ = world().TryService<Audio>();
    if (audio_) audio_->Add(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (audio_) audio_->Remove(*this);
    audio_ = nullptr;
}

void AudioSource::Play() {
    if (!clip) return;
    playingClip_ = clip;
    playing_ = true;
    cursor_ = 0;
    ++starts_;
}

void AudioSource::Stop() {
    playing_ = false;
    cursor_ = 0;
}

// A looping clip of 1 s at cursor 1.02 goes on from 0.02, keeping the overshoot. One of zero
// length stops even when looping, which keeps fmod from dividing by zero.
void AudioSource::Advance(double realSeconds) {
    if (!playing_) return;
    const double length = playingClip_->length();
    cursor_ += realSeconds * std::max(pitch, 0.0f);
    if (cursor_ < length) return;
    if (loop && length > 0) {
        cursor_ = std::fmod(cursor_, length);
    } else {
        Stop();
    }
}

}  // namespace skid
