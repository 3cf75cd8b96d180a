/*
 * Ties the consent runtime to the frame: public calls pass straight through, while PollEvents
 * supplies the world's real time, which lets delayed answers fall due.
 */
#include "platform/consent_sdk/ConsentSdk.h"

#include "platform/consent_sdk/ConsentRuntime.h"
#include "platform/core/World.h"

namespace skid::consent {

ConsentSdk::ConsentSdk(World& world, ConsentSdkSettings settings)
    : world_(world), runtime_(std::make_shared<ConsentRuntime>(std::move(settings))) {
    runtime_->Advance(world_.time().realtimeSinceStartup);  // latencies count from now, not from the start
    world_.AddSystem(*this);
}

// Leaves the world's systems first, so no later frame polls a dying object. Shutdown is called
// explicitly because a loaded form may still share the runtime and keep it alive past this point.
ConsentSdk::~ConsentSdk() {
    world_.RemoveSystem(*this);
    runtime_->Shutdown();
}

void ConsentSdk::Update(const ConsentRequestParameters& request, Updated completion) {
    runtime_->Update(request, std::move(completion));
}

bool ConsentSdk::IsConsentFormAvailable() const { return runtime_->IsConsentFormAvailable(); }

void ConsentSdk::LoadConsentForm(Loaded completion) { runtime_->LoadConsentForm(std::move(completion)); }

ConsentStatus ConsentSdk::GetConsentStatus() const { return runtime_->GetConsentStatus(); }

std::optional<ConsentChoice> ConsentSdk::StoredChoice() const { return runtime_->StoredChoice(); }

void ConsentSdk::Reset() { runtime_->Reset(); }

std::optional<ConsentFormOverlay> ConsentSdk::Overlay() const { return runtime_->Overlay(); }

bool ConsentSdk::FormShown() const { return runtime_->FormShown(); }

bool ConsentSdk::Choose(ConsentChoice choice) { return runtime_->Choose(choice); }

bool ConsentSdk::Dismiss() { return runtime_->Dismiss(); }

void ConsentSdk::Settle() { runtime_->Settle(); }

void ConsentSdk::PollEvents(World& world) {
    // Time goes first, since Settle waits just for what is due by the last published time. A
    // request made at 5.0 with latency 0.1 needs a frame at 5.1 or later.
    runtime_->Advance(world.time().realtimeSinceStartup);
    if (runtime_->settings().settleEachFrame) runtime_->Settle();
}

}  // namespace skid::consent
