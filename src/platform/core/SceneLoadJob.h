#pragma once
// One asynchronous scene load's reading: a loader thread runs the scene source's Prepare and hands
// the checked scene to the main thread. No component runs there; the objects it makes join the
// world on the main thread.
//
// Paced (stepsPerFrame > 0), the thread may finish at most that many steps between two Advance
// calls, and Advance waits for them: a fixed-step run then loads in the same frames every time,
// while the reading still overlaps the frame. Free (0), it reads as fast as it can and Advance
// only looks.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Scene.h"

namespace skid {

class SceneLoadJob : private SceneLoadSteps {
public:
    SceneLoadJob(SceneSource& source, SceneEntry entry, int stepsPerFrame);
    // Calls the reading off and waits for the thread.
    ~SceneLoadJob() override;
    SceneLoadJob(const SceneLoadJob&) = delete;
    SceneLoadJob& operator=(const SceneLoadJob&) = delete;

    // Main thread, once a frame: what the thread has done since, and leave for the next steps.
    void Advance();
    // As of the last Advance: the share of the work done (0 to 1, 1 once ended), and whether it ended.
    float share() const { return share_; }
    bool finished() const { return finished_; }
    // Once finished: the checked scene, or null with the reason in `error`.
    std::unique_ptr<PreparedScene> TakeResult(std::string& error);

private:
    void Run();
    void Expect(int steps) override;
    bool StepDone() override;
    bool MayGoOn() const;  // with the lock held

    SceneSource& source_;
    const SceneEntry entry_;
    const int stepsPerFrame_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int expected_ = 0;  // 0 until the source says
    int done_ = 0;
    int allowed_ = 0;   // paced: steps the thread may have finished by now
    bool calledOff_ = false;
    bool ended_ = false;
    std::unique_ptr<PreparedScene> result_;
    std::string error_;

    float share_ = 0;  // main thread's view, as of the last Advance
    bool finished_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace skid
