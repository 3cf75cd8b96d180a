#pragma once
// Keeps its object over the player's car (the object tagged "Player") at its own height, so that
// what it carries, such as the population spawner, works round the player wherever they drive;
// with a lead, ahead of the car where it is going (its velocity times the lead, at most
// farthest), so that what is made there is met rather than left behind.
// The car is looked for until it exists: the play scene places it when it starts.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class FollowPlayer : public Component {
public:
    float lead = 0;       // seconds of the car's travel ahead [Limit: >= 0]
    float farthest = 80;  // metres ahead at most [Limit: >= 0]

    void Update() override;

private:
    Ref<SceneObject> player_;
};

}  // namespace skid
