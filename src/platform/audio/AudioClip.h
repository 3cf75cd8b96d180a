#pragma once
// A mono sound held in memory as float samples within -1 and 1; either given whole, or made
// by a function the first time its samples are asked for.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace skid {

class AudioClip {
public:
    using Maker = std::function<std::vector<float>()>;

    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // `make` must give exactly `sampleCount` samples; the clip's length is known before.
    AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Maker make);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }  // samples per second
    const std::vector<float>& samples() const;
    double length() const;  // seconds
    bool made() const;      // the samples exist

private:
    std::string name_;
    int sampleRate_;
    std::size_t sampleCount_;
    Maker make_;
    mutable std::once_flag once_;
    mutable std::vector<float> samples_;
};

}  // namespace skid
