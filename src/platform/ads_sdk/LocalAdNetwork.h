#pragma once
// An ad network on this machine that answers every load from its settings: a fill rate,
// a latency range and formats forced to fail, all drawn from one seed.

#include <cstdint>
#include <random>
#include <vector>

#include "platform/ads_sdk/AdNetwork.h"

namespace skid::ads {

struct LocalAdNetworkSettings {
    double fillRate = 1;                   // share of loads that fill [Limit: 0 to 1]
    double minLatency = 0.2;               // seconds [Limit: >= 0]
    double maxLatency = 1.0;               // seconds [Limit: >= minLatency]
    std::vector<AdFormat> failingFormats;  // every load of these fails
    std::uint64_t seed = 1;
    AdValue paidValue{"USD", 1000};        // what each shown advertisement earns
};

class LocalAdNetwork : public AdNetwork {
public:
    explicit LocalAdNetwork(LocalAdNetworkSettings settings = {});
    AdAnswer Answer(const AdQuery& query) override;

private:
    double Draw();  // within [0, 1)

    LocalAdNetworkSettings settings_;
    std::mt19937_64 engine_;
};

}  // namespace skid::ads
