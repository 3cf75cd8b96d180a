#pragma once
// A traffic car that roams the navigation mesh: at rest it draws a random point of the road and
// drives there. Struck by the player's car it catches fire (its first child), stops driving and
// spinning its wheels, and goes 5 seconds later.

#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class AIContoller;
class NavMeshAgent;
class SceneObject;

class AICarControl : public Component {
public:
    // The box round every vertex of the navigation mesh, measured on this car's first draw.
    Vector3 minBoundsPoint;
    Vector3 maxBoundsPoint;
    float boundsSize = -std::numeric_limits<float>::infinity();  // below 0: not measured yet
    Ref<SceneObject> orginal;       // this car's own object, set at start
    Ref<SceneObject> flamedObject;  // its first child, the fire; hidden at start

    static constexpr float kRestSpeed = 0.1f;        // metres per second
    static constexpr float kSearchShare = 1000.0f;   // target search radius = boundsSize / this

    NavMeshAgent* agent() const { return agent_.get(); }

    void Start() override;
    void Update() override;
    void OnContactBegin(const Contact& contact) override;

protected:
    virtual void MuckAbout();

private:
    Vector3 GetRandomTargetPoint();

    Ref<NavMeshAgent> agent_;
    Ref<AIContoller> manager_;
    bool struck_ = false;
};

}  // namespace skid
