#pragma once
// The settings panel of the menu and of the pause panel: the drift assist level, picked from a
// drop-down list (Off, Light, Standard, in that order) and kept in the stored preferences, so the
// car's DriftAssist takes it at once and every later run starts with it. A line under the list
// says what the picked level does.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class Dropdown;
class SceneObject;
class Text;

class SettingsPanel : public Component {
public:
    Ref<SceneObject> panel;            // hidden until Show
    Ref<Dropdown> assistLevel;         // its entries in level order
    Ref<Text> assistHint;              // what the picked level does
    std::vector<std::string> hints;    // one a level, in the same order

    void Start() override;
    void Show();
    void Hide();
    // The list's pick, stored when it differs from what is kept.
    void ChangeAssistLevel();
    bool shown() const;

private:
    void ShowHint(int level);
};

}  // namespace skid
