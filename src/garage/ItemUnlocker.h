#pragma once
// Two locks opened at once by their operations, no advertisement: the spoiler button's under
// "spoiler" and the colour button's under "color", both erased when the component starts.
// "spoiler" is also where the spoiler choice is stored: where both run, the last writer wins.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class ItemUnlocker : public Component {
public:
    Ref<SceneObject> spoilerButton;
    Ref<SceneObject> spoilerLock;
    Ref<SceneObject> colorButton;
    Ref<SceneObject> colorLock;

    void Start() override;
    void Update() override;
    void UnlockSpoiler();
    void UnlockColor();
    void OpenPanel(Ref<SceneObject> panel);
    void ClosePanel(Ref<SceneObject> panel);

private:
    void ShowLock(const char* key, SceneObject& button, SceneObject& lock);
};

}  // namespace skid
