/*
 * Checks the vehicle audio component with AudioSource objects on a silent output: the looping
 * engine and its pitch, the gear sound and the crash sound. Car loads a named scene, adds the
 * sources and the component, and runs one frame so that start has happened before a test looks.
 * Tests then set public fields, run frames or hand a contact to the world, and read the sources'
 * state. The last test fills the component from scene text instead of through Car.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "vehicle/VehicleComponents.h"
#include "vehicle/WheelRotate.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleController2017.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Scenes that hold nothing: only their names matter here.
class EmptyScenes : public SceneSource {
public:
    // Ignores the entry and returns a scene whose Build adds nothing, so the load in Car succeeds
    // whatever the scene is called.
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry&, std::string&) override {
        struct Empty : PreparedScene {
            void Build(World&) override {}
        };
        return std::make_unique<Empty>();
    }
};

// The static holds one clip for the whole run, so the clip put in EngineSound and the one compared
// with playingClip() are the same pointer.
const std::shared_ptr<AudioClip>& EngineLoop() {
    static const auto clip = BuiltInClips::Engine();
    return clip;
}

// A car with its engine source, a crash source and the vehicle audio, in a scene of the
// given name; the first frame has run its start.
struct Car {
    // Audio and scenes stand before world because members are destroyed in reverse order: world is
    // handed both by reference and has to go first.
    Audio audio{AudioOutput::Silent};
    EmptyScenes scenes;
    World world;
    SceneObject* body = nullptr;
    VehicleController2017* controller = nullptr;
    AudioSource* engine = nullptr;
    AudioSource* crash = nullptr;
    VehicleAudio2017* sound = nullptr;

    // The scene is loaded before the first frame because the component's garage check goes by the
    // scene's name.
    explicit Car(const std::string& sceneName, const std::string& garageSceneName = "Garage") {
        audio.Install(world);
        world.SetSceneSource(scenes);
        world.SetSceneList({{0, sceneName, "scene.json"}});
        EXPECT_TRUE(world.LoadSceneNow(sceneName));
        body = &world.CreateObject("Car");
        controller = &body->AddComponent<VehicleController2017>();
        controller->SetEnabled(false);  // the revs are the test's to set
        engine = &body->AddComponent<AudioSource>();
        // With playOnAwake off, an engine found playing can only have been started by the vehicle
        // audio.
        engine->playOnAwake = false;
        crash = &world.CreateObject("CrashSpeaker").AddComponent<AudioSource>();
        crash->playOnAwake = false;
        crash->clip = BuiltInClips::Crash();
        sound = &body->AddComponent<VehicleAudio2017>();
        sound->EngineSound = EngineLoop();
        sound->gearShiftClip = BuiltInClips::GearShift();
        sound->gearVolume = 0.6f;
        sound->crashSound = crash;
        sound->garageSceneName = garageSceneName;
        // Runs start, so the fields above have to be set by now; gearVolume, for one, shows up as
        // the gear source's volume.
        world.Frame(kStep);
    }
    // Hands the contact straight to the world with only its relative velocity filled in. No
    // physics runs and no frame passes, so the crash source can be read right after the call.
    void Hit(Vector3 relativeVelocity) {
        Contact c;
        c.relativeVelocity = relativeVelocity;
        world.DispatchContact(*body, c);
    }
};

TEST(VehicleAudio, StartLoopsTheEngineOnTheCarsSourceAndAddsATwoDimensionalGearSource) {
    Car car("City");
    EXPECT_EQ(car.sound->audioSource.get(), car.engine);
    EXPECT_TRUE(car.engine->isPlaying());
    EXPECT_TRUE(car.engine->loop);
    EXPECT_EQ(car.engine->playingClip(), EngineLoop());

    // The source is made by start, so this stops the test before a null one is dereferenced.
    ASSERT_TRUE(car.sound->gearSource);
    AudioSource& gear = *car.sound->gearSource;
    EXPECT_NE(&gear, car.engine);
    EXPECT_EQ(&gear.object(), car.body);
    EXPECT_FALSE(gear.loop);
    EXPECT_FALSE(gear.playOnAwake);
    EXPECT_FALSE(gear.isPlaying());
    // A blend of 0 is fully two-dimensional: the gear sound does not fade with distance.
    EXPECT_EQ(gear.spatialBlend, 0.0f);
    EXPECT_EQ(gear.volume, 0.6f);

    car.sound->ChangeGear();
    EXPECT_TRUE(gear.isPlaying());
    EXPECT_EQ(gear.playingClip(), car.sound->gearShiftClip);
    // Lets the gear sound run for 0.1 s, so that the second ChangeGear has to show as a restart:
    // one more start, and the time back at 0.
    car.world.Frame(0.1);
    const auto starts = gear.starts();
    car.sound->ChangeGear();
    EXPECT_EQ(gear.starts(), starts + 1);
    EXPECT_EQ(gear.time(), 0.0);
}

TEST(VehicleAudio, PitchFollowsTheRevsWithinItsRangeTimesTheMultiplier) {
    // The rows fit min(PitchMin + (PitchMax - PitchMin) * revs, PitchMax) * multiplier. The cap
    // comes before the multiplier, so a drift may pass PitchMax: 1.7 * 1.4 = 2.38. With PitchMin 2
    // above PitchMax 1.5, revs 0 gives min(2, 1.5) = 1.5.
    struct Case {
        float revs, pitchMin, pitchMax, multiplier, pitch;
    } cases[] = {
        {0, 0.4343f, 1.7f, 1, 0.4343f},  // exactly PitchMin
        {1, 0.4343f, 1.7f, 1, 1.7f},
        {0.5f, 0.4343f, 1.7f, 1, (0.4343f + 1.7f) / 2},
        {1, 0.4343f, 1.7f, 1.4f, 1.7f * 1.4f},  // a full drift: 2.38
        {1.5f, 0.4343f, 1.7f, 1, 1.7f},         // revs past the top are capped at PitchMax
        {0, 2.0f, 1.5f, 1, 1.5f},               // PitchMin above PitchMax: never above PitchMax
        {1, 2.0f, 1.5f, 1.2f, 1.5f * 1.2f},
    };
    Car car("City");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "revs " << c.revs << ", pitch " << c.pitchMin << " to " << c.pitchMax
                                        << ", x" << c.multiplier);
        car.controller->Revs = c.revs;
        car.sound->PitchMin = c.pitchMin;
        car.sound->PitchMax = c.pitchMax;
        car.sound->pitchMultiplier = c.multiplier;
        // One frame is enough for each case: the pitch jumps to its new value without easing
        // towards it.
        car.world.Frame(kStep);
        EXPECT_FLOAT_EQ(car.engine->pitch, c.pitch);
    }
    // Back to idle after other values. EXPECT_FLOAT_EQ in the loop allows a few units of rounding;
    // this comparison allows none.
    car.controller->Revs = 0;
    car.sound->PitchMin = 0.4343f;
    car.sound->PitchMax = 1.7f;
    car.sound->pitchMultiplier = 1;
    car.world.Frame(kStep);
    EXPECT_EQ(car.engine->pitch, 0.4343f) << "exactly, not nearly";
}

TEST(VehicleAudio, InTheGarageTheEngineIsSilentAndItsPitchStays) {
    struct Case {
        const char* scene;
        const char* garageSceneName;
        bool silent;
    } cases[] = {
        {"Garage", "Garage", true},
        {"NightGarage2", "Garage", true},  // the name merely holds "Garage"
        {"Showroom", "Showroom", true},    // a changed garage name
        {"Garage", "Showroom", true},      // "Garage" in the name counts whatever the field says
        {"City", "Garage", false},
        {"garage", "Garage", false},       // letter case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + std::string(" with garageSceneName ") + c.garageSceneName);
        // A new car for each case, because the garage is recognised when the component starts.
        Car car(c.scene, c.garageSceneName);
        car.controller->Revs = 1;
        car.world.Frame(kStep);
        EXPECT_EQ(car.engine->isPlaying(), !c.silent);
        // In a garage the component switches itself off, so later frames leave the pitch alone.
        EXPECT_EQ(car.sound->enabled(), !c.silent);
        // Revs of 1 would give 1.7; a silent engine keeps the source's untouched pitch of 1.
        EXPECT_FLOAT_EQ(car.engine->pitch, c.silent ? 1.0f : 1.7f);
    }
}

TEST(VehicleAudio, OnlyAContactFasterThanCrashVelocitySoundsACrashAndAPlayingOneIsNotRestarted) {
    // The length of the relative velocity is compared, and it has to be strictly greater than the
    // 10 the component starts with. (6, 8, 0) has length exactly 10 and stays silent; (-8, 8, 0)
    // has about 11.3 and crashes.
    struct Case {
        const char* name;
        Vector3 relativeVelocity;
        bool crashes;
    } cases[] = {
        {"exactly crashVelocity", {10, 0, 0}, false},
        {"exactly crashVelocity, across axes", {6, 8, 0}, false},  // each axis below it, the length at it
        {"slower", {0, -9.9f, 0}, false},
        {"just faster", {0, 0, 10.001f}, true},
        {"faster across axes", {-8, 8, 0}, true},  // each axis below it, the length above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Car car("City");
        car.Hit(c.relativeVelocity);
        EXPECT_EQ(car.crash->isPlaying(), c.crashes);
        EXPECT_EQ(car.crash->starts(), c.crashes ? 1u : 0u);
    }

    Car car("City");
    // Lowered so that a contact at 4 counts, which shows that the limit is read from the field.
    car.sound->crashVelocity = 3;
    car.Hit({0, 0, 4});
    car.world.Frame(0.2);
    ASSERT_TRUE(car.crash->isPlaying());
    // The crash has played for a while, so a restart would put this time back to 0.
    const double playedFor = car.crash->time();
    // Well over the limit, yet ignored because the crash source is still playing.
    car.Hit({0, 0, 40});
    EXPECT_EQ(car.crash->starts(), 1u);
    EXPECT_EQ(car.crash->time(), playedFor);
}

TEST(VehicleAudio, SceneDataNamesTheSoundsAndTheWheels) {
    ComponentRegistry registry;
    RegisterVehicleComponents(registry);
    // The scene has AudioSource components too, so that type is registered here with the one field
    // the text uses.
    registry.Register<AudioSource>("AudioSource").Field("playOnAwake", &AudioSource::playOnAwake);
    AssetCatalog assets;
    // Puts the built-in clips in the catalogue, where the names "engine" and "gearShift" in the
    // text are looked up.
    BuiltInClips::AddTo(assets);
    SceneLoader loader(registry, assets, "assets");
    World world;
    std::string error;
    auto scene = loader.PrepareText("car.json", R"({ "name": "City", "objects": [
        { "name": "Car", "components": [
            { "type": "AudioSource", "playOnAwake": false },
            { "type": "VehicleAudio2017", "EngineSound": "engine", "gearShiftClip": "gearShift", "gearVolume": 0.5,
              "PitchMin": 0.5, "PitchMax": 2, "crashVelocity": 12, "garageSceneName": "Shop",
              "crashSound": { "ref": "Car/Crash" } },
            { "type": "WheelRotate" } ],
          "children": [ { "name": "Crash", "components": [ { "type": "AudioSource", "playOnAwake": false } ] } ] } ] })",
                                    error);
    ASSERT_TRUE(scene) << error;
    // No frame follows, so the checks see the fields as loaded, before start has run.
    scene->Build(world);
    SceneObject* car = world.Find("Car");
    auto* sound = car->GetComponent<VehicleAudio2017>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->EngineSound, assets.Get<AudioClip>("engine"));
    EXPECT_EQ(sound->gearShiftClip, assets.Get<AudioClip>("gearShift"));
    EXPECT_EQ(sound->gearVolume, 0.5f);
    EXPECT_EQ(sound->PitchMin, 0.5f);
    EXPECT_EQ(sound->PitchMax, 2.0f);
    EXPECT_EQ(sound->crashVelocity, 12.0f);
    EXPECT_EQ(sound->garageSceneName, "Shop");
    // The reference names a child that comes later in the text than the component holding it, so
    // it has to be resolved once both exist.
    EXPECT_EQ(sound->crashSound.get(), world.Find("Car/Crash")->GetComponent<AudioSource>());
    EXPECT_NE(car->GetComponent<WheelRotate>(), nullptr);
}

}  // namespace
}  // namespace skid
