// The three player cars, each driven on the testpad in place of its usual car: every one is a
// whole car (controller, audio, wheel slip, wall contact, the package's car, tag "Player"), drifts
// and scores with the handbrake, drives differently from the others, and paints with the shared
// named materials, so the garage's colours show on whichever car the play scene places.

#include <fstream>
#include <sstream>

#include "drift/DriftManager.h"
#include "drift/SkidMarks.h"
#include "drift/TestpadFixture.h"
#include "drift/DriftCollision.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle_package/VehiclePackageCar.h"
#include "vehicle/VehicleAudio2017.h"

namespace skid {
namespace {

// The testpad scene with another car template in place of its own.
class TestpadWithCar : public SceneSource {
public:
    TestpadWithCar(SceneLoader& loader, const std::string& carTemplate) : loader_(loader) {
        std::ifstream in("assets/scenes/testpad.json");
        std::stringstream text;
        text << in.rdbuf();
        text_ = text.str();
        const std::string usual = "templates/car1.json";
        const std::size_t at = text_.find(usual);
        if (at != std::string::npos) text_.replace(at, usual.size(), carTemplate);
    }
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error) override {
        return loader_.PrepareText(entry.file, text_, error);
    }

private:
    SceneLoader& loader_;
    std::string text_;
};

struct CarCase {
    const char* file;
    const char* bodyMesh;
    float tyreRadius;
};

const CarCase kCars[] = {
    {"templates/car1.json", "carBody", 0.35f},
    {"templates/car2.json", "hatchBody", 0.31f},
    {"templates/car3.json", "muscleBody", 0.38f},
};

class CarTemplate : public TestpadFixture {
protected:
    bool LoadWith(const char* file) {
        source_ = std::make_unique<TestpadWithCar>(loader, file);
        world.SetSceneSource(*source_);
        prefs.RemoveKey("Loaded");  // each load is an entry of its own, reloaded once by the chase camera
        return Load();
    }
    DriftManager& drift() { return *world.FindObjectOfType<DriftManager>(); }
    bool SpeedUpTo(float target) {
        for (int i = 0; i < 60 * 20 && mph() < target; ++i) Frame({1, 0, false});
        return mph() >= target;
    }
    std::shared_ptr<Material> Shared(const char* name) const { return assets.Get<Material>(name); }

private:
    std::unique_ptr<TestpadWithCar> source_;
};

class EachCar : public CarTemplate, public ::testing::WithParamInterface<CarCase> {};

TEST_P(EachCar, IsAWholePlayerCarWithItsOwnBodyAndWheels) {
    ASSERT_TRUE(LoadWith(GetParam().file));
    EXPECT_EQ(car->tag(), "Player");
    EXPECT_TRUE(controller->canControll);
    EXPECT_TRUE(car->GetComponent<VehicleAudio2017>());
    EXPECT_TRUE(car->GetComponent<DriftCollision>());
    EXPECT_TRUE(car->GetComponent<VehiclePackageCar>());
    ASSERT_EQ(controller->Wheel_Colliders.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).radius, GetParam().tyreRadius) << "wheel " << i;
    int skidMarks = 0;
    for (auto& child : car->Find("SkidMarks")->children()) skidMarks += child->GetComponent<SkidMarks>() != nullptr;
    EXPECT_EQ(skidMarks, 4);
    const MeshRenderer* body = car->Find("Body")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(body && body->mesh);
    EXPECT_EQ(body->mesh->name(), GetParam().bodyMesh);
}

// Body, glass and head lights on the body; rims on the wheels: the very materials the garage paints.
TEST_P(EachCar, PaintsWithTheSharedNamedMaterials) {
    ASSERT_TRUE(LoadWith(GetParam().file));
    const MeshRenderer* body = car->Find("Body")->GetComponent<MeshRenderer>();
    ASSERT_GE(body->materials.size(), 3u);
    EXPECT_EQ(body->materials[0], Shared("CarPaint"));
    EXPECT_EQ(body->materials[1], Shared("CarGlass"));
    EXPECT_EQ(body->materials[2], Shared("HeadLight"));
    for (auto& wheelMesh : car->Find("Wheels")->children()) {
        const MeshRenderer* r = wheelMesh->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->materials.size() == 2);
        EXPECT_EQ(r->materials[1], Shared("Rim")) << wheelMesh->name();
    }
    EXPECT_TRUE(Shared("Spoiler"));
}

TEST_P(EachCar, AHandbrakeTurnAt50MphBreaksTheRearLooseAndBanksPoints) {
    ASSERT_TRUE(LoadWith(GetParam().file));
    Drive({}, 1);
    ASSERT_TRUE(SpeedUpTo(50));
    float mostSlip = 0;
    for (int i = 0; i < 36; ++i) {
        Frame({0, 1, true});
        mostSlip = std::max(mostSlip, rearSlip());
    }
    for (int i = 0; i < 60 * 8 && drift().totalDriftScore == 0; ++i) Frame({});
    EXPECT_GT(mostSlip, 0.3f);
    EXPECT_GT(drift().totalDriftScore, 0);
}

INSTANTIATE_TEST_SUITE_P(ThreeCars, EachCar, ::testing::ValuesIn(kCars),
                         [](const auto& info) { return std::string(info.param.bodyMesh); });

struct Measured {
    float mass = 0;
    double secondsTo60 = 0;
    float mphAfter9Seconds = 0;
};

class CarHandling : public CarTemplate {
protected:
    Measured Measure(const char* file) {
        Measured m;
        if (!LoadWith(file)) return m;
        m.mass = body->mass;
        Drive({}, 1);
        int frame = 0;
        for (; frame < 60 * 9; ++frame) {
            Frame({1, 0, false});
            if (m.secondsTo60 == 0 && mph() >= 60) m.secondsTo60 = (frame + 1) * kFrame;
        }
        m.mphAfter9Seconds = mph();
        return m;
    }
};

// The hatchback is the lightest and slowest at the top, the muscle car the heaviest and fastest.
TEST_F(CarHandling, TheHatchbackIsLightAndSlowTheMuscleCarHeavyAndFast) {
    const Measured coupe = Measure("templates/car1.json");
    const Measured hatch = Measure("templates/car2.json");
    const Measured muscle = Measure("templates/car3.json");
    EXPECT_LT(hatch.mass, coupe.mass);
    EXPECT_GT(muscle.mass, coupe.mass);
    for (const Measured& m : {coupe, hatch, muscle}) EXPECT_GT(m.secondsTo60, 0) << "never reached 60 mph";
    EXPECT_LT(hatch.mphAfter9Seconds, coupe.mphAfter9Seconds - 5);
    EXPECT_GT(muscle.mphAfter9Seconds, coupe.mphAfter9Seconds + 5);
    EXPECT_LT(muscle.secondsTo60, coupe.secondsTo60);
}

}  // namespace
}  // namespace skid
