#include "city/DestroyObject.h"

#include "city/AIContoller.h"
#include "platform/core/World.h"

namespace skid {

void DestroyObject::Start() {
    manager_ = AIContoller::manager;
    StartRoutine("ClearObject", ClearObject());
}

Routine DestroyObject::ClearObject() {
    co_await WaitSeconds(kLifeSeconds);
    world().Destroy(object());
    FreePlace();
}

void DestroyObject::OnRemove() { FreePlace(); }

void DestroyObject::FreePlace() {
    if (placeFreed_) return;
    placeFreed_ = true;
    // Removed before its first frame, it has not looked the manager up yet.
    if (AIContoller* m = manager_ ? manager_.get() : AIContoller::manager.get()) m->FreeCarPlace();
}

}  // namespace skid
