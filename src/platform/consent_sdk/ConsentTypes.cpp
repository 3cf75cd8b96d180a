/*
 * Turns consent records into text: an error into one line, a choice into its button label.
 */
#include "platform/consent_sdk/ConsentTypes.h"

namespace skid::consent {

std::string FormError::Describe() const { return "FormError " + std::to_string(errorCode) + ": " + message; }

const char* ChoiceLabel(ConsentChoice choice) { return choice == ConsentChoice::Consent ? "Consent" : "Do not consent"; }

}  // namespace skid::consent
