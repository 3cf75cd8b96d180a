#pragma once
// A line of text on screen.

#include <string>

#include "platform/ui/UIElement.h"

namespace skid {

enum class TextAlignment : int { Left, Center, Right };

class Text : public UIElement {
public:
    std::string text;
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::Left;  // within the element's rectangle

    void SetText(const std::string& value) { text = value; }
};

}  // namespace skid
