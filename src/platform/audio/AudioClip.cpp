/*
 * Serves a clip's samples from memory, running the maker at most once to completion even when
 * several threads ask together. Length comes from the promised count, so asking for it makes
 * nothing.
 */
#include "platform/audio/AudioClip.h"

#include <cassert>

namespace skid {

// sampleCount_ is declared before samples_, so the size is read before the vector is moved from;
// the member order matters.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), sampleCount_(samples.size()), samples_(std::move(samples)) {
    assert(sampleRate_ > 0 && "a clip needs a positive sample rate");
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Maker make)
    : name_(std::move(name)), sampleRate_(sampleRate), sampleCount_(sampleCount), make_(std::move(make)) {
    assert(sampleRate_ > 0 && "a clip needs a positive sample rate");
}

const std::vector<float>& AudioClip::samples() const {
    if (make_)
        std::call_once(once_, [this] {
            samples_ = make_();
            assert(samples_.size() == sampleCount_ && "a clip's maker gave another length than it promised");
        });
    return samples_;
}

double AudioClip::length() const { return static_cast<double>(sampleCount_) / sampleRate_; }

bool AudioClip::made() const { return !make_ || samples_.size() == sampleCount_; }

}  // namespace skid
