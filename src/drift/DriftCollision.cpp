/*
 * Finds the score keeper once at start, then zeroes its running score when a contact begins with
 * an object tagged cornerTag; without a keeper, contacts change nothing.
 */
#include "drift/DriftCollision.h"

#include "drift/DriftManager.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {

void DriftCollision::Start() {
    manager = world().FindObjectOfType<DriftManager>();
    if (!manager) Log::Info("DriftCollision: no DriftManager in the scene; wall contacts wipe nothing");
}

void DriftCollision::OnContactBegin(const Contact& contact) {
    if (manager && contact.otherObject && contact.otherObject->CompareTag(cornerTag)) manager->driftScore = 0;
}

}  // namespace skid
