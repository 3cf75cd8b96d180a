#pragma once
// The garage's spoiler choice: shows spoiler `activeSpoiler` and stores its number under
// "spoiler" every frame. The garage always opens on spoiler 1.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class SpoilerSelector : public Component {
public:
    std::vector<Ref<SceneObject>> spoilers;  // entry i is spoiler number i + 1
    int activeSpoiler = 0;                   // number on show [Limit: 1 to 17]

    void Start() override;
    void Update() override;
    void NextSpoiler();
    void PrevSpoiler();
};

}  // namespace skid
