#pragma once
// The simulated consent SDK: updates the consent information, loads and shows a consent form,
// and keeps the player's choice in its own storage (not in the game's preferences).
//
// Completions arrive on the SDK's worker thread, as a real SDK may deliver them. The SDK takes
// part in the frame (it adds itself to the world's systems): each frame it publishes the
// world's real time to its worker, the only clock of its latencies. Destroy it before the world.

#include <functional>
#include <memory>
#include <optional>

#include "platform/consent_sdk/ConsentForm.h"
#include "platform/consent_sdk/ConsentSdkSettings.h"
#include "platform/consent_sdk/ConsentTypes.h"
#include "platform/core/WorldSystem.h"

namespace skid {
class World;
}

namespace skid::consent {

class ConsentRuntime;

class ConsentSdk : public WorldSystem {
public:
    using Updated = std::function<void(std::optional<FormError> error)>;
    using Loaded = std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)>;

    ConsentSdk(World& world, ConsentSdkSettings settings = {});
    ~ConsentSdk() override;
    ConsentSdk(const ConsentSdk&) = delete;
    ConsentSdk& operator=(const ConsentSdk&) = delete;

    // One completion call, with no error once the information is up to date.
    void Update(const ConsentRequestParameters& request, Updated completion);
    bool IsConsentFormAvailable() const;
    // One completion call, with a form or with an error.
    void LoadConsentForm(Loaded completion);
    // As of the last update, changed by the player's choice in a shown form.
    ConsentStatus GetConsentStatus() const;
    std::optional<ConsentChoice> StoredChoice() const;
    // Forgets the stored choice and the consent information.
    void Reset();

    // --- for the UI: the form on screen and its buttons; false when no form is shown
    std::optional<ConsentFormOverlay> Overlay() const;
    bool FormShown() const;  // cheap enough for every frame
    bool Choose(ConsentChoice choice);
    bool Dismiss();  // the close button: no choice made

    // Waits until the worker has delivered everything due by the last published time.
    void Settle();
    void PollEvents(World& world) override;

private:
    World& world_;
    std::shared_ptr<ConsentRuntime> runtime_;
};

}  // namespace skid::consent
