// The pictures the game's look is judged by, made headless at 1280 x 720 with the game's own
// scenes, renderer and UI: the menu under each sky, a street of the city at dusk with traffic,
// a slide across the plaza with its plume and marks, and a traffic car burning after a strike.
// The player answers the consent form and closes advertisements at once, so the pictures show
// the game. Run from the repository's root:
//   build/release/bench/looks_shots [FOLDER]     (default build/looks)
// A traffic car's place depends on the run, so the street and fire pictures differ a little
// from machine to machine.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "BenchGameWorld.h"
#include "BenchOffscreen.h"
#include "city/AICarControl.h"
#include "frontend/SkyboxChanger.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/audio/AudioListener.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Dropdown.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60;

class Shots {
public:
    Shots(Renderer& renderer, std::filesystem::path folder) : renderer_(renderer), folder_(std::move(folder)) {}

    bool Open(const std::string& scene) {
        game_ = std::make_unique<BenchGameWorld>();
        if (!game_->SetUp(&renderer_) || !game_->world.LoadSceneNow(scene)) {
            std::fprintf(stderr, "looks_shots: %s does not load: %s\n", scene.c_str(), game_->error.c_str());
            return false;
        }
        for (int i = 0, quiet = 0; i < 1200 && (i < 180 || quiet < 60); ++i) {
            Frame(0, 0);
            quiet = game_->ads->adsSdk().FullScreenShown() || game_->ads->consentSdk().FormShown() ? 0 : quiet + 1;
        }
        return true;
    }
    void Frame(float throttle, float steer, bool handbrake = false) {
        Input& input = game_->input;
        input.BeginFrame();
        input.SetAxis("Vertical", throttle);
        input.SetAxis("Horizontal", steer);
        input.SetKey(Key::Space, handbrake);
        game_->world.Frame(kStep);
        if (game_->ads->consentSdk().FormShown()) game_->ads->consentSdk().Choose(consent::ConsentChoice::Consent);
        if (game_->ads->adsSdk().FullScreenShown()) game_->ads->adsSdk().Close();
    }
    void Drive(float throttle, float steer, bool handbrake, double seconds) {
        for (int i = 0; i < int(seconds / kStep); ++i) Frame(throttle, steer, handbrake);
    }
    void Save(const std::string& name) {
        renderer_.Render(game_->world);
        game_->ui->Render(game_->world);
        const std::string path = (folder_ / name).string();
        if (renderer_.ReadScreen().SavePng(path)) std::printf("%s\n", path.c_str());
        else std::fprintf(stderr, "looks_shots: cannot write %s\n", path.c_str());
    }
    World& world() { return game_->world; }
    SceneObject* car() { return world().FindWithTag("Player"); }
    // The player's car put at `at` heading along `heading` at `speed` m/s.
    void Place(Vector3 at, Vector3 heading, float speed) {
        SceneObject* c = car();
        c->node().SetPositionAndRotation(at, Quaternion::LookRotation(heading));
        RigidBody* body = c->GetComponent<RigidBody>();
        body->SetVelocity(heading * speed);
        body->SetAngularVelocity({});
        body->Refresh();
        // The chase camera put behind the car at once rather than flying after it.
        if (SceneObject* camera = world().Find("Camera")) {
            camera->node().SetPosition(at - heading * 10 + Vector3{0, 3.4f, 0});
            camera->node().LookAt(at + heading * 2 + Vector3{0, 1.2f, 0});
        }
    }
    AICarControl* NearestTraffic() {
        AICarControl* best = nullptr;
        float nearest = std::numeric_limits<float>::max();
        for (AICarControl* t : world().FindObjectsOfType<AICarControl>()) {
            const float d = Distance(t->node().position(), car()->node().position());
            if (t->agent() && t->agent()->enabled() && d < nearest) nearest = d, best = t;
        }
        return best;
    }

private:
    Renderer& renderer_;
    std::filesystem::path folder_;
    std::unique_ptr<BenchGameWorld> game_;
};

bool Menu(Shots& shots) {
    if (!shots.Open("menu")) return false;
    const char* names[] = {"menu-day.png", "menu-dusk.png", "menu-night.png"};
    SceneObject* sky = shots.world().Find("Canvas/Sky");
    for (int i = 0; i < 3; ++i) {
        sky->GetComponent<Dropdown>()->SetValue(i);
        sky->GetComponent<SkyboxChanger>()->ChangeSkybox();
        shots.Drive(0, 0, false, 0.2);
        shots.Save(names[i]);
    }
    return true;
}

bool City(Shots& shots) {
    if (!shots.Open("city")) return false;
    // Up the start street while traffic comes about.
    shots.Drive(0.6f, 0, false, 4);
    shots.Save("city-street-dusk.png");
    // Behind the nearest traffic car, then into it.
    if (AICarControl* traffic = shots.NearestTraffic()) {
        Vector3 ahead = traffic->node().forward(), at = traffic->node().position() - ahead * 16;
        shots.Place({at.x, 0.1f, at.z}, ahead, 7);
        shots.Drive(0.3f, 0, false, 1.0);
        shots.Save("city-street-traffic.png");
        ahead = traffic->node().forward(), at = traffic->node().position() - ahead * 8;
        shots.Place({at.x, 0.1f, at.z}, ahead, 12);
        for (int i = 0; i < 90 && !(traffic->flamedObject && traffic->flamedObject->activeSelf()); ++i) shots.Frame(1, 0);
        shots.Drive(-1, 0, false, 1.2);
        shots.Drive(0, 0, false, 0.8);
        shots.Save("city-burning-car.png");
        // From beside its nose, where the flames show: the chase camera let go of the car.
        SceneObject* camera = shots.world().Find("Camera");
        for (auto& c : camera->components()) c->SetEnabled(c.get() == camera->GetComponent<Camera>() || c.get() == camera->GetComponent<AudioListener>());
        const Vector3 wreck = traffic->node().position(), side = traffic->node().right();
        camera->node().SetPosition(wreck + side * 7 + ahead * 6 + Vector3{0, 2.2f, 0});
        camera->node().LookAt(wreck + ahead * 1.5f + Vector3{0, 1.4f, 0});
        shots.Drive(0, 0, false, 0.3);
        shots.Save("city-burning-car-side.png");
        for (auto& c : camera->components()) c->SetEnabled(true);
    } else {
        std::fprintf(stderr, "looks_shots: no traffic came about\n");
    }
    // Across the plaza at 70 km/h, the handbrake pulled, then held in a slide with throttle and
    // counter-steer round the painted circle.
    shots.Place({-45, 0.1f, -38}, {1, 0, 0}, 19);
    shots.Drive(0.5f, 0, false, 0.6);
    shots.Drive(0.3f, 1, true, 0.5);
    shots.Drive(1, -0.4f, false, 0.5);
    shots.Save("plaza-slide.png");
    shots.Drive(1, -0.3f, false, 0.7);
    shots.Save("plaza-plume.png");
    shots.Drive(0, 0, true, 3.5);
    shots.Save("plaza-marks.png");
    return true;
}

}  // namespace
}  // namespace skid

int main(int argc, char** argv) {
    using namespace skid;
    const std::filesystem::path folder = argc > 1 ? argv[1] : "build/looks";
    std::filesystem::create_directories(folder);
    setenv("LP_NUM_THREADS", "4", 0);
    Offscreen& screen = Offscreen::Get();
    if (!screen.renderer) {
        std::fprintf(stderr, "looks_shots: no offscreen drawing: %s\n", screen.error.c_str());
        return 1;
    }
    Log::SetEcho(false);
    Shots shots(*screen.renderer, folder);
    return Menu(shots) && City(shots) ? 0 : 1;
}
