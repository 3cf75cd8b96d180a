#pragma once
// A pedestrian that roams the navigation mesh: at rest it draws a random point and walks there.
// Struck by the player's car it is replaced on the spot by its dead model (its first child),
// which goes 5 seconds later; the pedestrian itself goes at the end of the frame. A body in the
// dead model takes the pedestrian's speed from the blow and falls on under the physics.
// One that has been beyond the reach of every spawner for kFarSeconds goes, freeing its place
// for one where the player is.

#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class AIContoller;
class NavMeshAgent;
class SceneObject;

class AICharacterControl : public Component {
public:
    // The box round every vertex of the navigation mesh, measured on this pedestrian's first draw.
    Vector3 minBoundsPoint;
    Vector3 maxBoundsPoint;
    float boundsSize = -std::numeric_limits<float>::infinity();  // below 0: not measured yet
    Ref<SceneObject> orginal;    // this pedestrian's own object, set at start
    Ref<SceneObject> dieObject;  // its first child, the dead model; hidden at start

    static constexpr float kRestSpeed = 0.1f;       // metres per second
    static constexpr float kSearchShare = 100.0f;   // target search radius = boundsSize / this
    static constexpr float kFarSeconds = 30;        // game seconds out of every spawner's reach before it goes
    static constexpr float kFarMargin = 30;         // metres beyond a spawner's reach that count as out of it

    NavMeshAgent* agent() const { return agent_.get(); }

    void Start() override;
    void Update() override;
    void OnContactBegin(const Contact& contact) override;
    void OnRemove() override;

protected:
    virtual void MuckAbout();

private:
    Vector3 GetRandomTargetPoint();

    Ref<NavMeshAgent> agent_;
    Ref<AIContoller> manager_;
    bool FarFromEverySpawner() const;

    bool struck_ = false;
    bool placeFreed_ = false;
    float farFor_ = 0;     // game seconds out of every spawner's reach
    float sinceLook_ = 0;  // game seconds since it last looked
};

}  // namespace skid
