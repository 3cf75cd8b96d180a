#pragma once
// How the simulated advertising SDK presents its advertisements.

#include "platform/ads_sdk/AdTypes.h"

namespace skid::ads {

struct AdsSdkSettings {
    double countdownSeconds = 5;   // a full-screen advertisement's countdown before its close button [Limit: >= 0]
    Reward reward{"coins", 10};    // what a rewarded advertisement pays when its countdown ends
    bool settleEachFrame = false;  // each frame waits until the worker has delivered what is due: exact replays
};

}  // namespace skid::ads
