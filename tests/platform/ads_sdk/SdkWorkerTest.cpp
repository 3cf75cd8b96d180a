/*
 * Tests the thread that runs the SDK's delayed tasks against a clock the caller moves. AdvanceTo
 * sets the time and Settle blocks until the due tasks have run, so reading the recorder after
 * Settle is free of races.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "platform/ads_sdk/SdkWorker.h"

#include <chrono>
#include <thread>

namespace skid::ads {
namespace {

using Lines = std::vector<std::string>;

TEST(SdkWorkerTest, RunsTasksOnItsThreadInDueOrderAndNeverEarly) {
    EventRecorder seen;
    SdkWorker worker;
    // Scheduled before the earlier task on purpose; "b" and "c" share a due time and must keep
    // their scheduling order.
    worker.Schedule(0.5, [&] { seen.Add("b"); });
    worker.Schedule(0.2, [&] { seen.Add("a"); });
    worker.Schedule(0.5, [&] { seen.Add("c"); });

    worker.AdvanceTo(0.1);
    worker.Settle();
    EXPECT_EQ(seen.Lines(), Lines{});
    worker.AdvanceTo(0.3);
    worker.Settle();
    EXPECT_EQ(seen.Lines(), Lines{"a"});
    worker.AdvanceTo(0.5);
    worker.Settle();
    EXPECT_EQ(seen.Lines(), (Lines{"a", "b", "c"}));
    EXPECT_FALSE(seen.AnyOnMainThread());
}

// A frame's tick of the clock that brings nothing due must not wake the thread.
TEST(SdkWorkerTest, TheThreadWakesOnlyWhenATaskIsDue) {
    EventRecorder seen;
    SdkWorker worker;
    worker.Schedule(0.5, [&] { seen.Add("due"); });
    for (int frame = 1; frame <= 60; ++frame) {
        worker.AdvanceTo(frame / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // time for a woken thread to wait again
    }
    worker.Settle();
    EXPECT_EQ(seen.Lines(), Lines{"due"});
    EXPECT_LE(worker.wakeups(), 3u) << "one wake for the task, allowing for a spurious one";
}

TEST(SdkWorkerTest, SettleAlsoWaitsForWhatDueTasksScheduled) {
    EventRecorder seen;
    SdkWorker worker;
    worker.AdvanceTo(2);
    // With the clock at 2, the follow-up is due at once and Settle must wait for it, while "later"
    // is due at 3 and must not hold Settle up.
    worker.Schedule(0, [&] {
        seen.Add("first");
        worker.Schedule(0, [&] { seen.Add("follow-up"); });
        worker.Schedule(1, [&] { seen.Add("later"); });
    });
    worker.Settle();
    EXPECT_EQ(seen.Lines(), (Lines{"first", "follow-up"}));
    // The clock never runs back: a delay counts from the furthest time given.
    worker.AdvanceTo(1);
    EXPECT_EQ(worker.now(), 2);
}

TEST(SdkWorkerTest, StoppingDropsTasksNotYetDueWithWhatTheyHold) {
    auto held = std::make_shared<int>(0);
    bool ran = false;
    {
        SdkWorker worker;
        // The task's own copy raises the count to 2, so a count of 1 after the worker's end proves
        // the task was freed.
        worker.Schedule(10, [held, &ran] { ran = true; });
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace skid::ads
