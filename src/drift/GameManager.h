#pragma once
// Sets up the play scene and serves its buttons. On start it asks for an interstitial, places a
// copy of the car chosen in the garage ("car", 1 to 3) at the start point and switches the
// minimap on; every frame it shows the car's speed on the gauge. Its operations pause and resume
// game time, restart the scene, go back to the first scene and open the game's store page.
//
// Place it before the cameras and the score keeper in the scene: components start in scene
// order, so the chase camera, which looks for the car tagged "Player" when it starts, then finds
// the car placed here, and the score keeper's road probe (its "raycastSpot", when the scene
// leaves it unset) is the placed car's "RoadProbe".

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class ObjectTemplate;
class SceneObject;
class Slider;

class GameManager : public Component {
public:
    std::vector<std::shared_ptr<const ObjectTemplate>> gameCars;  // car templates, element 0 is car 1
    Ref<SceneObject> startPoint;                                  // where and how the car stands
    Ref<Slider> speedSlider;                                      // the speed gauge

    void Start() override;
    void Update() override;

    void Init();
    // 0 stops game time (physics, routines), 1 runs it at normal speed.
    void SetTimeScale(int scale);
    // These two also put the time scale back to 1: a scene loaded from the pause panel runs.
    void Restart();
    void MainGame();
    void RateGame();

private:
    void PlaceCar(int number);
    void GiveRoadProbe(SceneObject& car);
};

}  // namespace skid
