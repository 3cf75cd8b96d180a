#pragma once
// How the simulated consent service answers, and where the SDK keeps the player's choice.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/consent_sdk/ConsentTypes.h"

namespace skid::consent {

struct ConsentSdkSettings {
    bool playerInEea = true;     // where the service places this player
    bool formAvailable = true;   // a consent form exists for this player
    std::string deviceHashedId;  // this device, as test-device lists name it
    double latency = 0.1;        // seconds of real time from a request to its answer [Limit: >= 0]
    std::optional<FormError> updateError;  // the update fails with it
    std::optional<FormError> loadError;    // every form load fails with it
    std::optional<FormError> showError;    // every form show fails with it
    std::filesystem::path storageFile;     // the SDK's own record of the choice; empty keeps it in memory
    bool settleEachFrame = false;          // each frame waits until the worker has delivered what is due
};

}  // namespace skid::consent
