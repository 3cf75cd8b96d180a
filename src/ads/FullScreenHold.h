#pragma once
// Stands the game still while the consent form or a full-screen advertisement covers it: game
// time is held and driving input ignored from the frame after it appears until the frame after
// it closes. The mouse stays free for the form's and the advertisement's buttons.
//
// A world system; it joins the world's frame when made and leaves it when destroyed.

#include "platform/core/WorldSystem.h"

namespace skid {

class World;

namespace ads {
class AdsSdk;
}
namespace consent {
class ConsentSdk;
}

class FullScreenHold : public WorldSystem {
public:
    FullScreenHold(World& world, const ads::AdsSdk* adsSdk, const consent::ConsentSdk* consentSdk);
    ~FullScreenHold() override;
    FullScreenHold(const FullScreenHold&) = delete;
    FullScreenHold& operator=(const FullScreenHold&) = delete;

    // Last thing of the frame: what is on screen now decides the next frame.
    void EndFrame(World& world) override;
    bool holding() const { return holding_; }

private:
    void Hold(World& world, bool hold);

    World& world_;
    const ads::AdsSdk* adsSdk_;
    const consent::ConsentSdk* consentSdk_;
    bool holding_ = false;
};

}  // namespace skid
