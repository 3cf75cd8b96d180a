#pragma once
// On the player's car body: touching an obstacle tagged as a wall wipes the running drift
// score. The drift itself, its multiplier and the banked total go on.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class DriftManager;

class DriftCollision : public Component {
public:
    std::string cornerTag = "Wall";  // object tag of the obstacles that wipe the running score

    void Start() override;
    void OnContactBegin(const Contact& contact) override;

private:
    Ref<DriftManager> manager;
};

}  // namespace skid
