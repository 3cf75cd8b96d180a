/*
 * Compares what the SDKs show at the end of each frame with the state already held, and passes
 * only changes on to game time and input. Either SDK pointer may be null and then counts as
 * showing nothing.
 */
#include "ads/FullScreenHold.h"

#include "platform/ads_sdk/AdsSdk.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace skid {

FullScreenHold::FullScreenHold(World& world, const ads::AdsSdk* adsSdk, const consent::ConsentSdk* consentSdk)
    : world_(world), adsSdk_(adsSdk), consentSdk_(consentSdk) {
    world_.AddSystem(*this);
}

FullScreenHold::~FullScreenHold() {
    world_.RemoveSystem(*this);
    // Without this release, game time and input would stay held after the system has gone.
    if (holding_) Hold(world_, false);
}

void FullScreenHold::EndFrame(World& world) {
    const bool covered = (adsSdk_ && adsSdk_->FullScreenShown()) || (consentSdk_ && consentSdk_->FormShown());
    if (covered != holding_) Hold(world, covered);
}

void FullScreenHold::Hold(World& world, bool hold) {
    holding_ = hold;
    world.SetGameTimeHeld(hold);
    if (Input* input = world.TryService<Input>()) input->SetBlocked(hold);
}

}  // namespace skid
