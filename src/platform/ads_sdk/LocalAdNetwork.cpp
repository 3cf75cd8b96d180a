#include "platform/ads_sdk/LocalAdNetwork.h"

#include <algorithm>

namespace skid::ads {

LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings) : settings_(std::move(settings)), engine_(settings_.seed) {
    settings_.fillRate = std::clamp(settings_.fillRate, 0.0, 1.0);
    settings_.minLatency = std::max(settings_.minLatency, 0.0);
    settings_.maxLatency = std::max(settings_.maxLatency, settings_.minLatency);
}

double LocalAdNetwork::Draw() {
    // By hand rather than a standard distribution, whose draws differ between libraries.
    return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

AdAnswer LocalAdNetwork::Answer(const AdQuery& query) {
    // Both draws happen for every load, so one format's settings never shift another's answers.
    const double latency = settings_.minLatency + (settings_.maxLatency - settings_.minLatency) * Draw();
    const bool fills = Draw() < settings_.fillRate;
    AdAnswer answer = AdAnswer::Fill(latency);
    answer.paidValue = settings_.paidValue;
    const auto& failing = settings_.failingFormats;
    if (std::find(failing.begin(), failing.end(), query.format) != failing.end()) {
        answer.filled = false;
        answer.error = {0, "Internal error: the local ad network fails every load of this format."};
    } else if (!fills) {
        answer.filled = false;
        answer.error = {3, "No fill."};
    }
    return answer;
}

}  // namespace skid::ads
