#pragma once
// What a wall hit looks and feels like on the player's car: a burst of sparks where the car
// met the wall and a short shake of the camera, both scaled by the speed of the impact
// (across the wall; a scrape along it hardly counts).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class CameraShake;
class ParticleSystem;

class ImpactFeedback : public Component {
public:
    Ref<ParticleSystem> sparks;     // on an object of its own, moved to each impact
    std::string wallTag = "Wall";
    float minImpactSpeed = 2;       // metres per second across the wall below which nothing shows [Limit: >= 0]
    float fullImpactSpeed = 20;     // metres per second of the fullest sparks and shake [Limit: > 0]
    float sparkRate = 1500;         // sparks per second at full strength [Limit: >= 0]
    float sparkSeconds = 0.15f;     // how long a burst sends sparks out [Limit: >= 0]

    void Start() override;
    void Update() override;
    void OnContactBegin(const Contact& contact) override;

    float lastStrength() const { return lastStrength_; }

private:
    Ref<CameraShake> shake_;
    float burstLeft_ = 0;  // seconds
    float lastStrength_ = 0;
};

}  // namespace skid
