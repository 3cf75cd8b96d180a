// The frame's own costs: per-frame dispatch against a bare loop of virtual calls over the same
// objects, and resuming a routine.

#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "platform/core/World.h"

namespace skid {
namespace {

constexpr int kComponents = 10000;

class Spinner : public Component {
public:
    void Update() override { benchmark::DoNotOptimize(++ticks); }
    int ticks = 0;
};

World& WorldOfSpinners(std::vector<Component*>& bare) {
    static World world;
    static std::vector<Component*> components;
    if (components.empty()) {
        for (int i = 0; i < kComponents; ++i) {
            SceneObject& o = world.CreateObject("S");
            components.push_back(&o.AddComponent<Spinner>());
        }
        world.Frame(1.0 / 60.0);  // start calls
    }
    bare = components;
    return world;
}

void BM_BareVirtualLoop(benchmark::State& state) {
    std::vector<Component*> components;
    WorldOfSpinners(components);
    for (auto _ : state)
        for (Component* c : components) c->Update();
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_BareVirtualLoop);

void BM_WorldFrameDispatch(benchmark::State& state) {
    std::vector<Component*> components;
    World& world = WorldOfSpinners(components);
    for (auto _ : state) world.Frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_WorldFrameDispatch);
SKID_RATIO("BM_WorldFrameDispatch", "BM_BareVirtualLoop", 1.5);

class Waiter : public Component {
public:
    Routine EveryFrame() {
        for (;;) co_await NextFrame();
    }
};

// One frame of a world whose only work is resuming this many routines.
void BM_RoutineResume(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& w = world.CreateObject("W").AddComponent<Waiter>();
        w.StartRoutine("tick", w.EveryFrame());
    }
    for (auto _ : state) world.Frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineResume)->Arg(1000);

}  // namespace
}  // namespace skid
