#pragma once
// The ad network behind the simulated SDK: it decides how every load ends and how long it
// takes. Nothing here reaches a real network.

#include <string>
#include <vector>

#include "platform/ads_sdk/AdTypes.h"

namespace skid::ads {

// One load as the network sees it.
struct AdQuery {
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    std::vector<std::string> keywords;
};

// How one load ends.
struct AdAnswer {
    bool filled = true;                    // false: the load fails with `error`
    double latency = 0;                    // seconds of real time from request to answer [Limit: >= 0]
    AdError error{3, "No fill."};          // the failure, when not filled
    bool presentFails = false;             // the ad loads, but showing it fails
    AdValue paidValue{"USD", 1000};        // what showing it earns

    static AdAnswer Fill(double latency = 0) { return AdAnswer{true, latency}; }
    static AdAnswer Fail(double latency = 0, AdError error = {3, "No fill."}) {
        return AdAnswer{false, latency, std::move(error)};
    }
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    // Asked once per load, under the SDK's lock: implementations need no lock of their own for it.
    virtual AdAnswer Answer(const AdQuery& query) = 0;
};

}  // namespace skid::ads
