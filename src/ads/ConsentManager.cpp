/*
 * Runs the consent flow as a chain of SDK requests, each answered by a step on the main thread. An
 * update leads to a form load, a load may lead to showing the form, and a close without error
 * leads to the next load. requestPending spans the time between a request and its answer, while
 * showNextForm carries the player's wish to the load that fulfils it.
 */
#include "ads/ConsentManager.h"

#include <utility>

#include "ads/AdsConfig.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {

consent::ConsentSdk& ConsentManager::sdk() const { return world().Service<consent::ConsentSdk>(); }

template <class... Args>
std::function<void(Args...)> ConsentManager::OnMainThread(void (ConsentManager::*step)(Args...)) {
    // The queue is captured directly, so the SDK's thread need not go through the manager to reach
    // it. The Ref is resolved only inside the posted task, so an answer for a manager that has
    // gone is dropped. The arguments are copied because the task outlives this call.
    return [queue = &world().mainThreadQueue(), self = Ref<ConsentManager>(this), step](Args... args) {
        queue->Post([self, step, args...] {
            if (ConsentManager* manager = self.get()) (manager->*step)(args...);
        });
    };
}

void ConsentManager::Start() { RequestInfoUpdate(); }

void ConsentManager::ChangeChoice() {
    if (sdk().FormShown() || showNextForm) return;
    showNextForm = true;
    // A second request now would load a second form, which the SDK refuses to show over the first.
    if (requestPending) return;
    if (sdk().IsConsentFormAvailable())
        LoadConsentForm();
    else
        RequestInfoUpdate();  // the start's update failed or found no form yet
}

void ConsentManager::RequestInfoUpdate() {
    consent::ConsentDebugSettings debug;
    debug.debugGeography = consent::DebugGeography::EEA;
    if (const AdsConfig* config = world().TryService<AdsConfig>()) debug.testDeviceHashedIds = config->testDeviceHashedIds;
    consent::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.consentDebugSettings = debug;
    requestPending = true;
    sdk().Update(request, OnMainThread(&ConsentManager::OnConsentInfoUpdated));
}

void ConsentManager::OnConsentInfoUpdated(std::optional<consent::FormError> error) {
    requestPending = false;
    if (error) {
        // The wish is dropped when no form will come; left set, it would make ChangeChoice return
        // at its first check from then on.
        showNextForm = false;
        Log::Error(error->Describe());
        return;
    }
    if (sdk().IsConsentFormAvailable())
        LoadConsentForm();
    else
        showNextForm = false;
}

void ConsentManager::LoadConsentForm() {
    requestPending = true;
    sdk().LoadConsentForm(OnMainThread(&ConsentManager::OnLoadConsentForm));
    Log::Info("LoadConsentForm");
}

void ConsentManager::OnLoadConsentForm(std::shared_ptr<consent::ConsentForm> consentForm,
                                       std::optional<consent::FormError> error) {
    requestPending = false;
    // Taken and cleared before the error check, so the player can ask again after a failed load,
    // and the form loaded after this one closes is shown only if consent is still required.
    const bool asked = std::exchange(showNextForm, false);
    if (error) {
        Log::Error(error->Describe());
        return;
    }
    _consentForm = std::move(consentForm);
    if (asked || sdk().GetConsentStatus() == consent::ConsentStatus::Required)
        _consentForm->Show(OnMainThread(&ConsentManager::OnShowForm));
}

void ConsentManager::OnShowForm(std::optional<consent::FormError> error) {
    if (error) {
        Log::Info("OnShowForm");
        Log::Error(error->Describe());
        return;
    }
    LoadConsentForm();
}

}  // namespace skid
