#pragma once
// The city's population: limits, the templates the spawner copies, and the running counts.
// The newest instance publishes itself as `manager`, so the spawner and the agents reach it
// without a lookup. R reloads the scene (with the debug keys on).

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class ObjectTemplate;

class AIContoller : public Component {
public:
    static Ref<AIContoller> manager;  // the most recently created instance

    static constexpr int kMostInPlay = 64;
    int maxHumans = 8;  // pedestrians in play at once [Limit: 0 to kMostInPlay]
    int maxCars = 8;    // traffic cars in play at once [Limit: 0 to kMostInPlay]
    std::vector<std::shared_ptr<const ObjectTemplate>> carTemplates;
    std::vector<std::shared_ptr<const ObjectTemplate>> humansTemplates;
    int currentHumans = 0;  // pedestrians holding a place [Limit: 0 to kMostInPlay]
    int currentCars = 0;    // traffic cars holding a place [Limit: 0 to kMostInPlay]

    // Since the scene loaded, for the run report.
    int humansMade = 0;
    int carsMade = 0;
    int humansStruck = 0;
    int carsStruck = 0;

    void Awake() override;
    void Update() override;

    // An agent leaving play gives its place back; a count never goes below 0.
    void FreeHumanPlace();
    void FreeCarPlace();
};

}  // namespace skid
