#include "city/AIContoller.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/DebugKeys.h"

namespace skid {

Ref<AIContoller> AIContoller::manager;

void AIContoller::Awake() { manager = this; }

void AIContoller::Update() {
    const DebugKeys* keys = world().TryService<DebugKeys>();
    if (!keys || !keys->Down(Key::R)) return;
    world().SetTimeScale(1);  // also from the pause panel, which stops time: the new city runs
    world().LoadScene(world().activeScene().index);
}

void AIContoller::FreeHumanPlace() { currentHumans = std::max(0, currentHumans - 1); }

void AIContoller::FreeCarPlace() { currentCars = std::max(0, currentCars - 1); }

}  // namespace skid
