#pragma once
// The shared inside of the simulated consent SDK: its lock, its worker, the consent state and
// the form on screen. Loaded forms hold it, so a form kept after the SDK has shut down still
// answers, inertly. Not for game code: use ConsentSdk.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ads_sdk/SdkWorker.h"
#include "platform/consent_sdk/ConsentForm.h"
#include "platform/consent_sdk/ConsentSdkSettings.h"
#include "platform/consent_sdk/ConsentStore.h"
#include "platform/consent_sdk/ConsentTypes.h"

namespace skid::consent {

class ConsentRuntime : public std::enable_shared_from_this<ConsentRuntime> {
public:
    using Updated = std::function<void(std::optional<FormError> error)>;
    using Loaded = std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)>;

    explicit ConsentRuntime(ConsentSdkSettings settings);
    ~ConsentRuntime();

    void Update(const ConsentRequestParameters& request, Updated completion);
    bool IsConsentFormAvailable() const;
    void LoadConsentForm(Loaded completion);
    ConsentStatus GetConsentStatus() const;
    std::optional<ConsentChoice> StoredChoice() const;
    void Reset();

    void ShowForm(ConsentForm& form, ConsentForm::Closed completion);
    std::optional<ConsentFormOverlay> Overlay() const;
    bool FormShown() const;
    bool Choose(ConsentChoice choice);
    bool Dismiss();

    const ConsentSdkSettings& settings() const { return settings_; }
    void Advance(double now);
    void Settle();
    void Shutdown();

private:
    void Schedule(double delay, std::function<void()> task);  // with mutex_ held
    bool CloseForm(std::optional<ConsentChoice> choice);
    ConsentStatus StatusFor(const ConsentRequestParameters& request) const;  // with mutex_ held

    mutable std::mutex mutex_;
    const ConsentSdkSettings settings_;
    const ConsentStore store_;
    std::optional<ConsentChoice> choice_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool formAvailable_ = false;  // known after the first successful update
    bool formOnScreen_ = false;
    ConsentForm::Closed formClosed_;
    std::unique_ptr<ads::SdkWorker> worker_;
};

}  // namespace skid::consent
