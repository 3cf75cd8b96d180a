#pragma once
// A pedestrian that roams the navigation mesh: at rest it draws a random point and walks there.
// Struck by the player's car it is replaced on the spot by its dead model (its first child),
// which goes 5 seconds later; the pedestrian itself goes at the end of the frame. A body in the
// dead model takes the pedestrian's speed from the blow and falls on under the physics.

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
    bool struck_ = false;
    bool placeFreed_ = false;
};

}  // namespace skid
