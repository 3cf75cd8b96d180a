#pragma once
// An ad network whose answers are given in advance, format by format: tests and demos
// script every load's outcome and latency, and read back every load that was asked.

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/ads_sdk/AdNetwork.h"

namespace skid::ads {

class ScriptedAdNetwork : public AdNetwork {
public:
    // The answer to the next load of `format` not yet scripted; answers are used in order.
    void Script(AdFormat format, AdAnswer answer);
    // What a load of `format` gets once its script has run out (at first: filled at once).
    void SetStandingAnswer(AdFormat format, AdAnswer answer);

    AdAnswer Answer(const AdQuery& query) override;

    std::vector<AdQuery> Requests() const;
    std::size_t RequestCount(AdFormat format) const;

private:
    mutable std::mutex mutex_;
    std::map<AdFormat, std::deque<AdAnswer>> scripts_;
    std::map<AdFormat, AdAnswer> standing_;
    std::vector<AdQuery> requests_;
};

}  // namespace skid::ads
