#pragma once
// On a car in the play scene: shows the spoiler stored under "spoiler" (1 when none) once,
// when the car starts.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class SpoilerLoader : public Component {
public:
    static constexpr int kSpoilerCount = 17;

    std::vector<Ref<SceneObject>> spoilers;  // entry i is spoiler number i + 1
    int activeSpoiler = 0;                   // number on show [Limit: 1 to 17]

    void Start() override;

    // Shows spoiler `number` alone; any number outside 1 to 17 leaves the spoilers as they are.
    static void ShowSpoiler(const std::vector<Ref<SceneObject>>& spoilers, int number);
};

}  // namespace skid
