#pragma once
// The music switch: the music plays while its object is active; the choice is stored under
// "audio" (1 on, the default; anything else off).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class SoundManager : public Component {
public:
    Ref<SceneObject> soundOnButton;   // shown while the music is off
    Ref<SceneObject> soundOffButton;  // shown while the music is on
    Ref<SceneObject> audioSource;     // carries the music
    int audioStatus = 0;              // "audio" as read at start

    void Start() override;
    void SoundOn();
    void SoundOff();

private:
    void Show(bool musicOn);
};

}  // namespace skid
