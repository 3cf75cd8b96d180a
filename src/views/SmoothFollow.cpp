/*
 * Places the camera behind the player's car each frame. Start finds the car, applies the stored
 * resolution and runs the one-time reload. Update eases heading and height toward the car's,
 * builds the chased position from them, and passes it through KeptClear, which shortens the way to
 * it when something blocks it. The eased height is kept apart from the node's, so a pull-in does
 * not feed back into it.
 */
#include "views/SmoothFollow.h"

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/render/Camera.h"

namespace skid {

namespace {
constexpr const char* kResolutionKey = "Resolution";
constexpr const char* kLoadedKey = "Loaded";
constexpr int kReloadRequested = 3;
constexpr int kReloadDone = 7;

struct StoredResolution {
    int key, width, height;
};
constexpr StoredResolution kResolutions[] = {{506, 900, 506}, {720, 1280, 720}, {1080, 1920, 1080}};

Quaternion Heading(float degrees) { return Quaternion::Euler({0, degrees, 0}); }
}  // namespace

// At 5 units per second this gives 3 × 0.375 = 1.125.
float SmoothFollow::DampingForSpeed(float speed) { return 3 * std::min(1.0f, 3 * speed / 40); }

void SmoothFollow::Start() {
    if (SceneObject* car = world().FindWithTag("Player")) {
        target = car;
        CarRigidBody = car->GetComponent<RigidBody>();
    }
    ApplyStoredResolution();
    ReloadOnce();
}

void SmoothFollow::ApplyStoredResolution() {
    const int stored = world().Service<StoredPreferences>().ReadInt(kResolutionKey, 0);
    // A stored value that matches no key, including the default 0, leaves the resolution and
    // aspect as they are.
    for (const StoredResolution& r : kResolutions) {
        if (r.key != stored) continue;
        world().Service<Screen>().SetResolution(r.width, r.height, true);
        if (Camera* camera = object().GetComponent<Camera>()) camera->SetAspect(16.0f / 9.0f);
        return;
    }
}

// Every entry into this scene starts it twice: the first start asks for the reload.
void SmoothFollow::ReloadOnce() {
    // The stored value carries the state across the reload. Anything but kReloadRequested asks for
    // a reload; the start that follows finds the request, marks it done and stops there. The done
    // mark makes the next entry reload again, and without it the request would still stand and
    // that entry would skip its reload.
    StoredPreferences& prefs = world().Service<StoredPreferences>();
    if (prefs.ReadInt(kLoadedKey, 0) == kReloadRequested) {
        prefs.WriteInt(kLoadedKey, kReloadDone);
        return;
    }
    world().LoadScene(world().activeScene().name);
    prefs.WriteInt(kLoadedKey, kReloadRequested);
}

void SmoothFollow::Update() {
    if (!target || !CarRigidBody) return;
    const float dt = static_cast<float>(world().time().deltaTime);
    const Node& car = target->node();
    const float wantedAngle = car.eulerAngles().y;
    const Vector3 lookPoint = car.position() + Heading(wantedAngle) * offset;
    const float wantedHeight = lookPoint.y + height;

    Node& self = node();
    // The first frame takes the height from where the camera stands, so the chase starts without a
    // jump.
    if (!chasing_) chaseHeight_ = self.position().y;
    chasing_ = true;
    rotationDamping = DampingForSpeed(CarRigidBody->velocity().Length());
    const float currentAngle = LerpAngle(self.eulerAngles().y, wantedAngle, rotationDamping * dt);
    const float currentHeight = Lerp(chaseHeight_, wantedHeight, heightDamping * dt);
    chaseHeight_ = currentHeight;

    Vector3 position = lookPoint - Heading(currentAngle) * Vector3::Forward() * distance;
    position.y = currentHeight;
    // Cast from over the car's middle: the look point may lie in what the car is pressed against.
    self.SetPosition(KeptClear(car.position() + Vector3{0, offset.y, 0}, position, dt));
    // Aimed after the move, since the direction depends on where the camera ends up.
    self.LookAt(lookPoint);
}

Vector3 SmoothFollow::KeptClear(Vector3 from, Vector3 chased, float dt) {
    Physics* physics = world().TryService<Physics>();
    const Vector3 way = chased - from;
    const float length = way.Length();
    // With no physics service or almost no distance, the chased position is used as it is and
    // reach_ keeps its value.
    if (!physics || length <= 1e-4f) return chased;
    RaycastHit hit;
    // The cast ignores the car's own body, and clear is a share of the way: a hit at 4 of 10 units
    // gives 0.4.
    const float clear = physics->SphereCastIgnoring(CarRigidBody.get(), from, std::max(clearance, 0.01f), way, length, hit)
                            ? hit.distance / length
                            : 1.0f;
    // A nearer obstacle takes effect at once; otherwise the camera eases out, no further than
    // clear. From 0.4, with easeOut 2 and a 0.02 s frame, reach_ becomes 0.4 + 0.6 × 0.04 = 0.424.
    reach_ = clear < reach_ ? clear : std::min(clear, reach_ + (1 - reach_) * std::min(1.0f, easeOut * dt));
    return from + way * reach_;
}

}  // namespace skid
