#pragma once
// The game's random draws, from one seeded generator so that a seed replays a run.

#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace skid {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }
    // Within [min, max] for floats.
    float Range(float min, float max) { return min + (max - min) * value(); }
    // Within [min, max) for whole numbers; min when the range is empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(engine_);
    }
    Vector3 insideUnitSphere();

private:
    std::mt19937_64 engine_;
};

}  // namespace skid
