#pragma once
// Removes its object, children included, 5 seconds of game time after it starts: what is left
// of a struck agent.

#include "platform/core/Component.h"

namespace skid {

class Destroyer : public Component {
public:
    static constexpr double kDelaySeconds = 5;

    void Start() override;

private:
    Routine DestroyObject();
};

}  // namespace skid
