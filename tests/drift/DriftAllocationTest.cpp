// What the score keeper allocates per frame while the car's wheels report, counted on the
// program's every allocation.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "drift/DriftManager.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/StoredPreferences.h"

#include "AllocationCounter.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Four wheels, each reporting every frame as SkidMarks does; `slipping` of them slide.
class Wheels : public Component {
public:
    DriftManager* manager = nullptr;
    int slipping = 0;
    void Update() override {
        for (int wheel = 0; wheel < 4; ++wheel) {
            const bool slips = wheel < slipping;
            manager->isDriftingTemp = slips;
            if (slips)
                manager->StartDrfit();
            else
                manager->StopDrift();
        }
    }
};

TEST(DriftAllocations, ReportingWheelsAllocateNothingPerFrame) {
    for (int slipping : {0, 1}) {
        SCOPED_TRACE(testing::Message() << slipping << " of 4 wheels slipping");
        StoredPreferences prefs;
        World world;
        world.Provide(prefs);
        DriftManager& manager = world.CreateObject("Drift").AddComponent<DriftManager>();
        Wheels& wheels = world.CreateObject("Wheels").AddComponent<Wheels>();
        wheels.manager = &manager;
        wheels.slipping = slipping;
        Log::SetEcho(false);  // no HUD is wired
        for (int i = 0; i < 200; ++i) world.Frame(kStep);  // past the first stops' ends and the first save, at 3 s
        const std::size_t before = gAllocations;
        for (int i = 0; i < 120; ++i) world.Frame(kStep);
        const std::size_t allocations = gAllocations - before;
        Log::SetEcho(true);
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(manager.isDrifting, slipping > 0);
    }
}

}  // namespace
}  // namespace skid
