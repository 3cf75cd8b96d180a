#pragma once
// A loaded consent form. It can be shown once: the completion runs on the SDK's worker when
// the player has closed it (with or without a choice), or when showing failed.

#include <functional>
#include <memory>
#include <optional>

#include "platform/consent_sdk/ConsentTypes.h"

namespace skid::consent {

class ConsentRuntime;

class ConsentForm {
public:
    using Closed = std::function<void(std::optional<FormError> error)>;
    void Show(Closed completion);

private:
    friend class ConsentRuntime;
    explicit ConsentForm(std::shared_ptr<ConsentRuntime> runtime) : runtime_(std::move(runtime)) {}

    std::shared_ptr<ConsentRuntime> runtime_;
    bool shown_ = false;  // guarded by the runtime's mutex
};

}  // namespace skid::consent
