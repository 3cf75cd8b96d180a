#pragma once
// A loading panel whose bar fills on a timer (2.5 s of game time), then loads a scene by name
// one second later. Each enable starts it over from an empty bar. A load that fails closes the
// panel, back where the player was, and shows the notice.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class Image;
class SceneObject;

class LoadingScreen : public Component {
public:
    static constexpr float kFillRate = 0.4f;  // share of the bar per game second

    Ref<Image> loadingBar;
    std::string loadLevel;   // name of the scene to load
    bool isLoading = false;  // while the bar fills
    Ref<SceneObject> failureNotice;  // outside the panel: shown when the load fails

    void OnEnable() override;
    void Update() override;

private:
    Routine loadGame();
};

}  // namespace skid
