#include "platform/audio/AudioClip.h"

#include <cassert>

namespace skid {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
    assert(sampleRate_ > 0 && "a clip needs a positive sample rate");
}

double AudioClip::length() const { return static_cast<double>(samples_.size()) / sampleRate_; }

}  // namespace skid
