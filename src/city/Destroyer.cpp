/*
 * Starts one timed routine that removes the object it sits on when the delay ends.
 */
#include "city/Destroyer.h"

#include "platform/core/World.h"

namespace skid {

void Destroyer::Start() { StartRoutine("DestroyObject", DestroyObject()); }

Routine Destroyer::DestroyObject() {
    co_await WaitSeconds(kDelaySeconds);
    world().Destroy(object());
}

}  // namespace skid
