#include "platform/ui/Button.h"

#include "platform/core/World.h"
#include "platform/ui/UiActionListener.h"

namespace skid {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Heard before the bindings run: they may take the button away.
    if (auto* listener = object().world() ? object().world()->TryService<UiActionListener>() : nullptr)
        listener->Clicked(object().Path());
    onClick.Invoke();
    return true;
}

}  // namespace skid
