/*
 * Runs an advertisement's load and end under the runtime's mutex. StartLoad obtains the answer at
 * once but schedules its delivery, and the delivery checks that the advertisement still wants it.
 */
#include "platform/ads_sdk/Ad.h"

#include "platform/ads_sdk/AdsRuntime.h"

namespace skid::ads {

Ad::Ad(std::shared_ptr<AdsRuntime> runtime, AdFormat format, std::string unitId)
    : runtime_(std::move(runtime)), format_(format), unitId_(std::move(unitId)) {}

Ad::~Ad() = default;

bool Ad::IsLoaded() const {
    std::lock_guard lock(runtime_->mutex());
    return !destroyed_ && state_ == State::Loaded;
}

bool Ad::IsDestroyed() const {
    std::lock_guard lock(runtime_->mutex());
    return destroyed_;
}

void Ad::Destroy() {
    {
        std::lock_guard lock(runtime_->mutex());
        if (destroyed_) return;
        destroyed_ = true;
        runtime_->TakeDown(*this);
    }
    // Runs after the lock is released; a repeated Destroy returns before reaching it.
    ClearHandlers();
}

void Ad::StartLoad(const AdRequest& request, std::function<void(const AdAnswer&)> answered) {
    std::lock_guard lock(runtime_->mutex());
    if (destroyed_) return;
    const AdAnswer answer = unitId_.empty() ? AdAnswer::Fail(0, {1, "Invalid request: the ad unit id is empty."})
                                            : runtime_->Ask({format_, unitId_, request.keywords()});
    state_ = State::Loading;
    const std::uint64_t load = ++loadCount_;
    // The captured shared pointer keeps the advertisement alive until delivery, so it must already
    // be owned by one.
    runtime_->Schedule(answer.latency, [self = shared_from_this(), load, answer, answered = std::move(answered)] {
        {
            std::lock_guard lock(self->runtime_->mutex());
            // If load 2 starts while load 1 is pending, the count is 2 and answer 1 is dropped.
            if (self->destroyed_ || load != self->loadCount_) return;
            self->state_ = answer.filled ? State::Loaded : State::Failed;
            self->answer_ = answer;
        }
        answered(answer);
    });
}

}  // namespace skid::ads
