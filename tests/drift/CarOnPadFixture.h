#pragma once
// The testpad with any of the player cars in place of its own, and a way to open the pad into a
// flat road box kilometres wide with no walls, for runs longer than the pad.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "TestpadFixture.h"
#include "drift/DriftManager.h"
#include "platform/physics/BoxCollider.h"

namespace skid {

class CarOnPadFixture : public TestpadFixture {
protected:
    // The testpad scene's text with another car template in place of its own.
    class WithCar : public SceneSource {
    public:
        WithCar(SceneLoader& loader, const std::string& carTemplate) : loader_(loader) {
            std::ifstream in("assets/scenes/testpad.json");
            std::stringstream text;
            text << in.rdbuf();
            text_ = text.str();
            const std::string usual = "templates/car1.json";
            if (const std::size_t at = text_.find(usual); at != std::string::npos)
                text_.replace(at, usual.size(), carTemplate);
        }
        std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error) override {
            return loader_.PrepareText(entry.file, text_, error);
        }

    private:
        SceneLoader& loader_;
        std::string text_;
    };

    bool LoadCar(const std::string& carTemplate) {
        source_ = std::make_unique<WithCar>(loader, carTemplate);
        world.SetSceneSource(*source_);
        prefs.RemoveKey("Loaded");  // each load is an entry of its own
        return Load();
    }

    // The road grows to `metres` square and the walls go; the car is put back at rest at
    // `start`, facing +z.
    void OpenPad(float metres, Vector3 start) {
        auto* road = world.Find("Road")->GetComponent<BoxCollider>();
        road->size = {metres, 1, metres};
        road->Refresh();
        for (const char* wall : {"WallNorth", "WallSouth", "WallEast", "WallWest"}) world.Find(wall)->SetActive(false);
        PlaceCar(start, 0);
    }
    void PlaceCar(Vector3 at, float yawDegrees) {
        car->node().SetPositionAndRotation(at, Quaternion::AngleAxis(yawDegrees, Vector3::Up()));
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->Refresh();
    }

    DriftManager& drift() { return *world.FindObjectOfType<DriftManager>(); }
    // Nose off the direction of travel, radians; negative when the nose points right of it.
    float driftAngle() const {
        const Vector3 v = car->node().InverseTransformDirection(body->velocity());
        return std::atan2(v.x, v.z);
    }

private:
    std::unique_ptr<WithCar> source_;
};

}  // namespace skid
