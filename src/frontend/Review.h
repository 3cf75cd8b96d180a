#pragma once
// A rate button away from the main menu: opens the same store link as the menu's.

#include "platform/core/Component.h"

namespace skid {

class Review : public Component {
public:
    void RateGame();
};

}  // namespace skid
