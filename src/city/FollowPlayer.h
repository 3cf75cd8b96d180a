#pragma once
// Keeps its object over the player's car (the object tagged "Player") at its own height, so that
// what it carries, such as the population spawner, works round the player wherever they drive.
// The car is looked for until it exists: the play scene places it when it starts.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class FollowPlayer : public Component {
public:
    void Update() override;

private:
    Ref<SceneObject> player_;
};

}  // namespace skid
