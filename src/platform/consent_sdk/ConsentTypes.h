#pragma once
// The records of the simulated consent SDK: the update request with its debug settings,
// the consent status, the player's choice and the form error.

#include <string>
#include <vector>

namespace skid::consent {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// Where the debug settings place a listed test device, whatever the service says.
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;  // 8-4-4-4-12 hexadecimal texts
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

// The player's answer in the form.
enum class ConsentChoice { Consent, Refuse };

struct FormError {
    int errorCode = 0;  // 1 internal, 2 network, 3 invalid operation
    std::string message;
    // "FormError <code>: <message>", as the log shows it.
    std::string Describe() const;
    friend bool operator==(const FormError&, const FormError&) = default;
};

// The consent form on screen, for the renderer to draw: a title, a text, the two choices
// and a close button that leaves without a choice.
struct ConsentFormOverlay {
    std::string title = "Your privacy";
    std::string text = "This game and its advertising partners would like to use your data to show you "
                       "personalised advertisements.";
    std::vector<ConsentChoice> choices{ConsentChoice::Consent, ConsentChoice::Refuse};
    bool closeButton = true;
};

const char* ChoiceLabel(ConsentChoice choice);  // the text of the choice's button

}  // namespace skid::consent
