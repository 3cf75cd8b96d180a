/*
 * Keeps the consent state behind one mutex and answers requests through tasks queued on a worker,
 * so completions run later and with the lock released. An update fills in the status and form
 * availability; a load then hands out a form tied to this runtime; showing that form parks its
 * completion in formClosed_ until Choose or Dismiss closes it through CloseForm. Shutdown takes
 * the worker away, after which requests are no longer queued.
 */
#include "platform/consent_sdk/ConsentRuntime.h"

#include <algorithm>

namespace skid::consent {

// Members initialise in declaration order, and each of settings_, store_ and choice_ is built from
// the one before it. status_ stays Unknown even when a choice was loaded, until an update
// succeeds.
ConsentRuntime::ConsentRuntime(ConsentSdkSettings settings)
    : settings_(std::move(settings)), store_(settings_.storageFile), choice_(store_.Load()),
      worker_(std::make_unique<ads::SdkWorker>()) {}

ConsentRuntime::~ConsentRuntime() { Shutdown(); }

// After Shutdown there is no worker: the task and the completion inside it are dropped uncalled.
void ConsentRuntime::Schedule(double delay, std::function<void()> task) {
    if (worker_) worker_->Schedule(delay, std::move(task));
}

// The order decides: the under-age tag beats a stored choice, and a choice beats geography. With
// playerInEea false, no choice and debug geography EEA, a listed device gets Required and an
// unlisted one NotRequired.
ConsentStatus ConsentRuntime::StatusFor(const ConsentRequestParameters& request) const {
    if (request.tagForUnderAgeOfConsent) return ConsentStatus::NotRequired;
    if (choice_) return ConsentStatus::Obtained;
    const auto& debug = request.consentDebugSettings;
    const auto& ids = debug.testDeviceHashedIds;
    const bool testDevice = !settings_.deviceHashedId.empty() &&
                            std::find(ids.begin(), ids.end(), settings_.deviceHashedId) != ids.end();
    bool inEea = settings_.playerInEea;
    if (testDevice && debug.debugGeography == DebugGeography::EEA) inEea = true;
    if (testDevice && debug.debugGeography == DebugGeography::NotEEA) inEea = false;
    return inEea ? ConsentStatus::Required : ConsentStatus::NotRequired;
}

void ConsentRuntime::Update(const ConsentRequestParameters& request, Updated completion) {
    std::lock_guard lock(mutex_);
    // The request is copied into the task because the caller's object may be gone when the latency
    // has passed.
    Schedule(settings_.latency, [this, request, completion = std::move(completion)] {
        std::optional<FormError> error;
        {
            std::lock_guard lock(mutex_);
            error = settings_.updateError;
            // A failed update leaves the earlier status and form availability in place.
            if (!error) {
                status_ = StatusFor(request);
                formAvailable_ = settings_.formAvailable;
            }
        }
        // Called after the inner lock ends: mutex_ is not recursive, so a completion that calls
        // back into the runtime would otherwise deadlock.
        completion(error);
    });
}

bool ConsentRuntime::IsConsentFormAvailable() const {
    std::lock_guard lock(mutex_);
    return formAvailable_;
}

void ConsentRuntime::LoadConsentForm(Loaded completion) {
    std::lock_guard lock(mutex_);
    Schedule(settings_.latency, [this, completion = std::move(completion)] {
        std::optional<FormError> error;
        {
            std::lock_guard lock(mutex_);
            // Checked when the task runs, not when the load was asked for, so an update answered
            // in between counts.
            if (settings_.loadError)
                error = settings_.loadError;
            else if (!formAvailable_)
                error = FormError{3, "No consent form is available: update the consent information first."};
        }
        if (error)
            completion(nullptr, error);
        else
            completion(std::shared_ptr<ConsentForm>(new ConsentForm(shared_from_this())), std::nullopt);
    });
}

ConsentStatus ConsentRuntime::GetConsentStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::optional<ConsentChoice> ConsentRuntime::StoredChoice() const {
    std::lock_guard lock(mutex_);
    return choice_;
}

void ConsentRuntime::Reset() {
    std::lock_guard lock(mutex_);
    // The file and choice_ are cleared together: the store is read just once, at construction, so
    // clearing the file alone would leave the old answer in force.
    store_.Clear();
    choice_.reset();
    status_ = ConsentStatus::Unknown;
    formAvailable_ = false;
}

void ConsentRuntime::ShowForm(ConsentForm& form, ConsentForm::Closed completion) {
    std::lock_guard lock(mutex_);
    std::optional<FormError> error;
    if (form.shown_)
        error = FormError{3, "This consent form has already been shown: load a new one."};
    else if (settings_.showError)
        error = settings_.showError;
    else if (formOnScreen_)
        error = FormError{3, "Another consent form is on screen."};
    // Spent even when the show fails: a second try with the same form reports that it was already
    // shown.
    form.shown_ = true;
    if (error) {
        // Reported through the worker because mutex_ is held here.
        Schedule(0, [error, completion = std::move(completion)] { completion(error); });
        return;
    }
    formOnScreen_ = true;
    formClosed_ = std::move(completion);
}

bool ConsentRuntime::FormShown() const {
    std::lock_guard lock(mutex_);
    return formOnScreen_;
}

std::optional<ConsentFormOverlay> ConsentRuntime::Overlay() const {
    std::lock_guard lock(mutex_);
    if (!formOnScreen_) return std::nullopt;
    return ConsentFormOverlay{};
}

bool ConsentRuntime::Choose(ConsentChoice choice) { return CloseForm(choice); }

bool ConsentRuntime::Dismiss() { return CloseForm(std::nullopt); }

// An empty choice is a dismissal: status and stored choice stay as they were, and the completion
// still hears no error.
bool ConsentRuntime::CloseForm(std::optional<ConsentChoice> choice) {
    std::lock_guard lock(mutex_);
    if (!formOnScreen_) return false;
    if (choice) {
        // Either answer is the player's decision: the form is not required any more.
        choice_ = choice;
        status_ = ConsentStatus::Obtained;
        store_.Save(*choice);
    }
    formOnScreen_ = false;
    // The completion is moved into the task, then the member is set to null, as a moved-from
    // std::function has an unspecified value.
    Schedule(0, [closed = std::move(formClosed_)] { closed(std::nullopt); });
    formClosed_ = nullptr;
    return true;
}

void ConsentRuntime::Advance(double now) {
    if (worker_) worker_->AdvanceTo(now);
}

// Takes no lock: tasks lock mutex_ themselves and could not finish if it were held during the
// wait.
void ConsentRuntime::Settle() {
    if (worker_) worker_->Settle();
}

// May run twice, from the SDK and from the destructor; the second call finds no worker. A form
// still on screen is dropped without its completion being called.
void ConsentRuntime::Shutdown() {
    std::unique_ptr<ads::SdkWorker> worker;
    {
        std::lock_guard lock(mutex_);
        worker = std::move(worker_);
        formOnScreen_ = false;
        formClosed_ = nullptr;
    }
    worker.reset();  // outside the lock: a running task may be waiting for it
}

}  // namespace skid::consent
