/*
 * Hands a form and its completion to the runtime it shares.
 */
#include "platform/consent_sdk/ConsentForm.h"

#include "platform/consent_sdk/ConsentRuntime.h"

namespace skid::consent {

void ConsentForm::Show(Closed completion) { runtime_->ShowForm(*this, std::move(completion)); }

}  // namespace skid::consent
