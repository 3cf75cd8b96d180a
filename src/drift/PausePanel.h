#pragma once
// The play scene's pause panel. The HUD's pause button shows it and stops game time, its resume
// button hides it and lets time run again (both through GameManager's SetTimeScale, which the
// buttons call beside Show and Hide); Esc does the same as whichever of the two applies.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class GameManager;
class SceneObject;

class PausePanel : public Component {
public:
    Ref<SceneObject> panel;         // the panel with its buttons, hidden while the game runs
    Ref<GameManager> gameManager;   // whose time scale Esc sets

    void Update() override;
    void Show();
    void Hide();
    bool shown() const;
};

}  // namespace skid
