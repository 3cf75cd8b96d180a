#pragma once
// The clocks of one frame. Game time is frame time times the time scale; real time ignores it.

#include <cstdint>

namespace skid {

struct Time {
    double deltaTime = 0;          // game seconds of this frame
    double unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;               // game seconds since start
    double realtimeSinceStartup = 0;
    float timeScale = 1;           // [Limit: >= 0]
    std::int64_t frameCount = 0;
};

}  // namespace skid
