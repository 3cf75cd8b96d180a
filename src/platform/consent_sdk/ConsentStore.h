#pragma once
// The consent SDK's own record of the player's choice: one small file, apart from the
// game's preferences, replaced whole so that a crash never leaves half a record.

#include <filesystem>
#include <optional>

#include "platform/consent_sdk/ConsentTypes.h"

namespace skid::consent {

class ConsentStore {
public:
    // An empty path keeps nothing: every load finds no record.
    explicit ConsentStore(std::filesystem::path file);

    // Nothing when there is no record or it cannot be read.
    std::optional<ConsentChoice> Load() const;
    // False, with a logged reason, when the record cannot be written.
    bool Save(ConsentChoice choice) const;
    bool Clear() const;

private:
    std::filesystem::path file_;
};

}  // namespace skid::consent
