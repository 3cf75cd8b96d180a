#pragma once
// The spawner: every InstantiateTime seconds one attempt to place a pedestrian and one to place
// a traffic car at a random free spot of the navigation mesh within 200 m of this object.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace skid {

class ObjectTemplate;

class CreateAI : public Component {
public:
    float InstantiateTime = 2;  // seconds between two attempts of the same kind [Limit: >= 0]
    float carTimer = 0;         // seconds left until the next traffic-car attempt
    float humanTimer = 0;       // seconds left until the next pedestrian attempt
    bool createHumans = true;
    bool createCars = true;

    static constexpr float kSpawnRadius = 200;   // metres round the spawner
    static constexpr float kClearRadius = 25;    // metres round the spot free of agents
    static constexpr float kObstacleRoom = 3;    // metres between the spot and an obstacle's circle

    void Update() override;

    // One attempt each, from the given template.
    void CeateAIHuman(std::shared_ptr<const ObjectTemplate> human);
    void CreateAICar(std::shared_ptr<const ObjectTemplate> car);

private:
    // A free spot of the mesh near the spawner; false when the draw found none.
    bool FindSpot(Vector3& spot);

    bool warned_ = false;  // of a world it cannot place agents in
};

}  // namespace skid
