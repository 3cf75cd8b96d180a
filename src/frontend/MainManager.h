#pragma once
// The main menu: removes the first object tagged "Player" when it starts (the display car of
// an earlier scene), starts the game through its loading panel, quits, opens the store page.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class MainManager : public Component {
public:
    Ref<SceneObject> loadingBar;  // the loading panel, inactive until the game starts

    void Start() override;
    void StartGame();
    // The application ends at the end of this frame, its preferences written.
    void QuitGame();
    // The store app's details link of the game's fixed identifier.
    void RateGame();
};

}  // namespace skid
