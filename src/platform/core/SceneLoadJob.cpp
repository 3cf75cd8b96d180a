#include "platform/core/SceneLoadJob.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace skid {

SceneLoadJob::SceneLoadJob(SceneSource& source, SceneEntry entry, int stepsPerFrame)
    : source_(source),
      entry_(std::move(entry)),
      stepsPerFrame_(stepsPerFrame),
      allowed_(stepsPerFrame > 0 ? 0 : std::numeric_limits<int>::max()),
      thread_([this] { Run(); }) {}

SceneLoadJob::~SceneLoadJob() {
    {
        std::lock_guard lock(mutex_);
        calledOff_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SceneLoadJob::Run() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return MayGoOn(); });
        if (calledOff_) {
            ended_ = true;
            return;
        }
    }
    std::string error;
    std::unique_ptr<PreparedScene> result;
    try {
        result = source_.Prepare(entry_, error, *this);
    } catch (const std::exception& e) {  // a fault in reading must not end the process from this thread
        error = "scene load: reading '" + entry_.file + "' failed: " + e.what();
    }
    {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
        error_ = std::move(error);
        ended_ = true;
    }
    changed_.notify_all();
}

bool SceneLoadJob::MayGoOn() const { return calledOff_ || done_ < allowed_; }

void SceneLoadJob::Expect(int steps) {
    std::lock_guard lock(mutex_);
    expected_ = steps;
}

bool SceneLoadJob::StepDone() {
    std::unique_lock lock(mutex_);
    ++done_;
    changed_.notify_all();
    // After the last step the source only hands over what it made: no leave to wait for.
    if (done_ < expected_) changed_.wait(lock, [this] { return MayGoOn(); });
    return !calledOff_;
}

void SceneLoadJob::Advance() {
    std::unique_lock lock(mutex_);
    if (stepsPerFrame_ > 0) {
        // Every step done: the hand-over follows at once, and is waited for too, so the frame it
        // lands in never depends on the thread's speed.
        changed_.wait(lock, [this] { return ended_ || (done_ >= allowed_ && (expected_ == 0 || done_ < expected_)); });
        allowed_ += stepsPerFrame_;
    }
    // Handing the result over counts as one more step, so that the whole share means it is ready.
    const int done = std::min(done_, expected_) + (ended_ ? 1 : 0);
    share_ = ended_ ? 1.0f : static_cast<float>(done) / static_cast<float>(expected_ + 1);
    finished_ = ended_;
    lock.unlock();
    changed_.notify_all();
}

std::unique_ptr<PreparedScene> SceneLoadJob::TakeResult(std::string& error) {
    std::lock_guard lock(mutex_);
    error = error_;
    return std::move(result_);
}

}  // namespace skid
