#pragma once
// A small street with the city's population machinery: an AIContoller with a traffic-car and a
// pedestrian template built in code, makers for spawners, hand-placed agents and the player's
// car, and the strike as the physics reports it.

#include <functional>
#include <memory>
#include <string>

#include "city/AICarControl.h"
#include "city/AICharacterControl.h"
#include "city/AIContoller.h"
#include "city/CreateAI.h"
#include "city/DestroyObject.h"
#include "city/Destroyer.h"
#include "platform/core/Scene.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/nav/NavFixture.h"
#include "vehicle/WheelRotate.h"

namespace skid {

// An object template made by a function, as a template file would be read.
class CodeTemplate : public ObjectTemplate {
public:
    CodeTemplate(std::string name, std::function<std::unique_ptr<SceneObject>()> make)
        : name_(std::move(name)), make_(std::move(make)) {}
    const std::string& Name() const override { return name_; }
    SceneObject& Instantiate(World& world, Vector3 position, Quaternion rotation) const override {
        std::unique_ptr<SceneObject> root = make_();
        root->node().SetPositionAndRotation(position, rotation);
        return world.Adopt(std::move(root));
    }

private:
    std::string name_;
    std::function<std::unique_ptr<SceneObject>()> make_;
};

// A traffic car as the templates hold one: fire first, a body, four wheels; a box collider and
// body on the object with the agent, the car control, the wheel spin and the retirement.
inline std::unique_ptr<SceneObject> MakeTrafficCar(bool retires = true) {
    auto car = std::make_unique<SceneObject>("TrafficCar");
    car->SetTag("Vehicle");
    for (const char* part : {"Fire", "Body", "WheelFR", "WheelFL", "WheelRL", "WheelRR"})
        car->AddChild(std::make_unique<SceneObject>(part));
    BoxCollider& box = car->AddComponent<BoxCollider>();
    box.size = {1.8f, 1.2f, 4.0f};
    box.center = {0, 0.7f, 0};
    car->AddComponent<RigidBody>().mass = 1200;
    NavMeshAgent& agent = car->AddComponent<NavMeshAgent>();
    agent.speed = 8;
    agent.radius = 1.2f;
    agent.areaMask = kRoadOnly;
    car->AddComponent<AICarControl>();
    car->AddComponent<WheelRotate>();
    if (retires) car->AddComponent<DestroyObject>();
    return car;
}

// A pedestrian: the dead model first, then the figure; a body and the agent on the object.
inline std::unique_ptr<SceneObject> MakePedestrian() {
    auto person = std::make_unique<SceneObject>("Pedestrian");
    person->SetTag("Human");
    SceneObject& dead = person->AddChild(std::make_unique<SceneObject>("Dead"));
    dead.node().SetLocalPosition({0, 0.1f, 0.5f});
    person->AddChild(std::make_unique<SceneObject>("Figure"));
    BoxCollider& box = person->AddComponent<BoxCollider>();
    box.size = {0.6f, 1.8f, 0.6f};
    box.center = {0, 0.9f, 0};
    person->AddComponent<RigidBody>().mass = 70;
    NavMeshAgent& agent = person->AddComponent<NavMeshAgent>();
    agent.speed = 1.5f;
    agent.radius = 0.4f;
    person->AddComponent<AICharacterControl>();
    return person;
}

class CityAgentsFixture : public NavFixture {
protected:
    CityAgentsFixture() {
        world.Provide(input);
        world.Provide(*debugKeys);
        Slab("Road", {0, 0, 0}, 120, 10, kRoad);                // z from -5 to 5
        Slab("PavementNorth", {0, 0, 8}, 120, 6, kPavement);    // z from 5 to 11
        Slab("PavementSouth", {0, 0, -8}, 120, 6, kPavement);
    }

    AIContoller& Manager(bool withTemplates = true) {
        AIContoller& m = world.CreateObject("AI").AddComponent<AIContoller>();
        if (withTemplates) {
            m.carTemplates = {carTemplate};
            m.humansTemplates = {humanTemplate};
        }
        return m;
    }
    CreateAI& Spawner(Vector3 at = {0, 0, 0}) {
        SceneObject& o = world.CreateObject("Spawner");
        o.node().SetPosition(at);
        return o.AddComponent<CreateAI>();
    }
    SceneObject& Place(std::unique_ptr<SceneObject> agent, Vector3 at) {
        agent->node().SetPosition(at);
        return world.Adopt(std::move(agent));
    }
    SceneObject& PlayerCar(Vector3 at) {
        SceneObject& car = world.CreateObject("PlayerCar");
        car.SetTag("Player");
        car.node().SetPosition(at);
        car.AddComponent<BoxCollider>().size = {1.8f, 1.2f, 4.2f};
        car.AddComponent<RigidBody>().mass = 1400;
        return car;
    }
    // What the physics reports to an agent's object when `other` runs into it.
    void Strike(SceneObject& agent, SceneObject& other) {
        Contact c;
        c.otherCollider = other.GetComponent<Collider>();
        c.otherObject = &other;
        c.relativeVelocity = {0, 0, 10};
        world.DispatchContact(agent, c);
    }
    void Frame(double dt = kFrame) {
        input.BeginFrame();
        world.Frame(dt);
    }
    int Count(std::string_view tag) const { return static_cast<int>(world.FindObjectsWithTag(tag).size()); }

    std::shared_ptr<const ObjectTemplate> carTemplate =
        std::make_shared<CodeTemplate>("TrafficCar", [] { return MakeTrafficCar(); });
    std::shared_ptr<const ObjectTemplate> humanTemplate = std::make_shared<CodeTemplate>("Pedestrian", MakePedestrian);
    Input input;
    std::unique_ptr<DebugKeys> debugKeys = std::make_unique<DebugKeys>(input, false);
};

}  // namespace skid
