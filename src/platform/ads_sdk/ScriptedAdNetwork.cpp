/*
 * Answers each load from the front of its format's queue, then from the standing answer, and logs
 * every query. One mutex covers all three stores, so scripting and reading back may happen on
 * other threads than the loads.
 */
#include "platform/ads_sdk/ScriptedAdNetwork.h"

#include <algorithm>

namespace skid::ads {

void ScriptedAdNetwork::Script(AdFormat format, AdAnswer answer) {
    std::lock_guard lock(mutex_);
    scripts_[format].push_back(std::move(answer));
}

void ScriptedAdNetwork::SetStandingAnswer(AdFormat format, AdAnswer answer) {
    std::lock_guard lock(mutex_);
    standing_[format] = std::move(answer);
}

AdAnswer ScriptedAdNetwork::Answer(const AdQuery& query) {
    std::lock_guard lock(mutex_);
    requests_.push_back(query);
    // A format never scripted gets an empty queue here and is treated like one that has run out.
    auto& script = scripts_[query.format];
    if (!script.empty()) {
        AdAnswer answer = std::move(script.front());
        script.pop_front();
        return answer;
    }
    auto standing = standing_.find(query.format);
    // The standing answer is copied, not used up: with two scripted answers, the third load and
    // all later ones get it.
    return standing != standing_.end() ? standing->second : AdAnswer::Fill();
}

std::vector<AdQuery> ScriptedAdNetwork::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t ScriptedAdNetwork::RequestCount(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return std::count_if(requests_.begin(), requests_.end(), [&](const AdQuery& q) { return q.format == format; });
}

}  // namespace skid::ads
