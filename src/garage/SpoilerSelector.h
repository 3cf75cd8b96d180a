#pragma once
// The garage's spoiler choice: shows spoiler `activeSpoiler` and stores its number under
// "spoiler" every frame. The garage always opens on spoiler 1.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;
class Text;

class SpoilerSelector : public Component {
public:
    std::vector<Ref<SceneObject>> spoilers;  // entry i is spoiler number i + 1
    int activeSpoiler = 0;                   // number on show [Limit: 1 to 17]
    Ref<Text> spoilerText;                   // optional: tells the player which one is on

    void Start() override;
    void Update() override;
    void NextSpoiler();
    void PrevSpoiler();

    static std::string SpoilerLabel(int number);  // "SPOILER 5/17"
};

}  // namespace skid
