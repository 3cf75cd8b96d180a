#pragma once
// A loading panel's bar: loads a scene by its list number when it starts and shows the load's
// real progress, as a fill and as "%" followed by the whole percentage. A load that fails (the
// scene missing or refused) closes the panel, back where the player was, and shows the notice;
// opening the panel again tries again.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class Image;
class SceneObject;
class Text;

class LoadingBar : public Component {
public:
    int level = 0;           // number of the scene in the scene list
    Ref<Text> loadPercent;   // "%42"
    Ref<Image> progressBar;  // fill 0 to 1
    Ref<SceneObject> failureNotice;  // outside the panel: shown when the load fails

    void Start() override;
    void OnEnable() override;
    // "%" followed by floor(fill x 100): 0.427 reads "%42".
    static std::string PercentText(float fill);

private:
    void Load();
    Routine loadLevel();
    bool tried_ = false;
};

}  // namespace skid
