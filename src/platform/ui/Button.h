#pragma once
// A button that calls the operations scene data binds to it.

#include <string>

#include "platform/core/OpArg.h"
#include "platform/ui/UIElement.h"

namespace skid {

class Button : public UIElement {
public:
    std::string label;
    bool interactable = true;
    UIEvent onClick;  // bindings, called in order

    // A player's press: calls onClick while interactable and shown; tells whether it did.
    bool Click();
};

}  // namespace skid
