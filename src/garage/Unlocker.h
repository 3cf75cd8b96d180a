#pragma once
// The garage's paint and spoiler buttons, locked at every visit: a lock stands in the place of
// each. Watching a rewarded advertisement unlocks all seven at once, for the rest of the visit;
// the flag is "mat" (1 unlocked), erased when the garage starts.

#include <array>

#include "ads/AdManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class Unlocker : public Component {
public:
    Ref<SceneObject> colorButton;
    Ref<SceneObject> spoilerButton;
    Ref<SceneObject> rimColorButton;
    Ref<SceneObject> glassColorButton;
    Ref<SceneObject> bodyColorButton;
    Ref<SceneObject> spoilerColorButton;
    Ref<SceneObject> headLightsColorButton;
    Ref<SceneObject> colorButtonLock;
    Ref<SceneObject> spoilerButtonLock;
    Ref<SceneObject> rimColorButtonLock;
    Ref<SceneObject> glassColorButtonLock;
    Ref<SceneObject> bodyColorButtonLock;
    Ref<SceneObject> spoilerColorButtonLock;
    Ref<SceneObject> headLightsColorButtonLock;
    Ref<SceneObject> unlockPanel;  // offers the rewarded advertisement
    Ref<SceneObject> noAdNotice;   // on the panel: shown when the player asks and no advertisement is ready

    void Start() override;
    void Update() override;
    void UnlockAll();
    void UnlockMat(const ads::Reward& reward);
    void OpenPanel(Ref<SceneObject> panel);
    void closePanel(Ref<SceneObject> panel);

private:
    std::array<SceneObject*, 7> Buttons() const;
    std::array<SceneObject*, 7> Locks() const;
};

}  // namespace skid
