/*
 * Places the camera behind the car each frame by easing heading and height separately, then aiming
 * at a look point near the car. Start finds the car, applies the stored resolution and runs a
 * reload handshake through a stored number that outlasts the scene.
 */
#include "views/SmoothFollow.h"

#include "platform/core/Screen.h"
#include "platform/core/World.h"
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
// The stored number is the picture height; any other value, including the default 0, matches no
// row and leaves display and aspect as they are.
constexpr StoredResolution kResolutions[] = {{506, 900, 506}, {720, 1280, 720}, {1080, 1920, 1080}};

Quaternion Heading(float degrees) { return Quaternion::Euler({0, degrees, 0}); }
}  // namespace

// At 10 units per second this gives 3 × 0.75 = 2.25.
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
    for (const StoredResolution& r : kResolutions) {
        if (r.key != stored) continue;
        world().Service<Screen>().SetResolution(r.width, r.height, true);
        if (Camera* camera = object().GetComponent<Camera>()) camera->SetAspect(16.0f / 9.0f);
        return;
    }
}

// Every entry into this scene starts it twice: the first start asks for the reload.
void SmoothFollow::ReloadOnce() {
    StoredPreferences& prefs = world().Service<StoredPreferences>();
    // The first start finds no request, reloads and stores 3; the second finds 3, stores 7 and
    // stops. The 7 makes the next entry reload again.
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
    // Only the heading turns the offset, so the car's pitch and roll do not swing the look point.
    const Vector3 lookPoint = car.position() + Heading(wantedAngle) * offset;
    const float wantedHeight = lookPoint.y + height;

    Node& self = node();
    rotationDamping = DampingForSpeed(CarRigidBody->velocity().Length());
    // At full damping a 0.02 second frame closes 3 × 0.02 = 6% of the gap.
    const float currentAngle = LerpAngle(self.eulerAngles().y, wantedAngle, rotationDamping * dt);
    const float currentHeight = Lerp(self.position().y, wantedHeight, heightDamping * dt);

    Vector3 position = lookPoint - Heading(currentAngle) * Vector3::Forward() * distance;
    // Replaces the look point's height with the eased one, so distance stays purely horizontal.
    position.y = currentHeight;
    self.SetPosition(position);
    // Has to follow SetPosition, as the aim depends on where the camera stands.
    self.LookAt(lookPoint);
}

}  // namespace skid
