#pragma once
// A mono sound held in memory as float samples within -1 and 1.

#include <string>
#include <vector>

namespace skid {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }  // samples per second
    const std::vector<float>& samples() const { return samples_; }
    double length() const;  // seconds

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

}  // namespace skid
