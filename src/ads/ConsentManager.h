#pragma once
// Obtains the player's consent for advertising through the consent SDK: updates the consent
// information when it starts, loads the form when there is one, and shows it while consent
// is required; after every close without an error the form is loaded and, if still
// required, shown again. The first error ends the flow. ChangeChoice brings the form back
// whatever the status, so that the player can change an earlier answer.
//
// The SDK completes on its own thread; each completion reaches the main thread through the
// engine's main-thread queue before it acts. The world must provide consent::ConsentSdk.

#include <functional>
#include <memory>
#include <optional>

#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/Component.h"

namespace skid {

class ConsentManager : public Component {
public:
    std::shared_ptr<consent::ConsentForm> _consentForm;  // the form loaded last, or none

    void Start() override;
    // The player asks to see the form again (a menu button): loads it and shows it once, even
    // when consent is no longer required. Nothing while a form is on screen; while an update or
    // a load is on its way, its answer brings the form.
    void ChangeChoice();

    void OnConsentInfoUpdated(std::optional<consent::FormError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<consent::ConsentForm> consentForm, std::optional<consent::FormError> error);
    void OnShowForm(std::optional<consent::FormError> error);

private:
    consent::ConsentSdk& sdk() const;
    void RequestInfoUpdate();

    bool showNextForm = false;    // the next loaded form is shown whatever the status
    bool requestPending = false;  // an update or a form load awaits its answer
    // An SDK completion that runs `step` on the main thread while this manager exists.
    template <class... Args>
    std::function<void(Args...)> OnMainThread(void (ConsentManager::*step)(Args...));
};

}  // namespace skid
