#pragma once
// The speed gauge's look: a bar (a slider whose fill is drawn as far as its value goes) that
// turns from its calm colour to its hot colour as it nears the top, and the speed written
// out ("87 km/h"). Whoever knows the car sets the slider; given the car itself, the gauge
// feeds its own slider: the car's top speed as the maximum at start, its speed every frame.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class Image;
class Slider;
class Text;
class VehiclePackageCar;

class SpeedGauge : public Component {
public:
    Ref<Slider> speedSlider;                 // value and maximum, in the car's speed unit
    Ref<Image> fillImage;                    // the slider's fill, coloured by how full it is
    Ref<Text> speedText;                     // the rounded value and the unit
    std::string unitLabel = "km/h";          // written after the number
    Color calmColor = {0.25f, 0.85f, 1, 1};  // fill at rest
    Color hotColor = {1, 0.25f, 0.1f, 1};    // fill at the maximum
    Ref<VehiclePackageCar> car;              // none: someone else sets the slider

    void Start() override;
    // After every per-frame call, so that the speed of this very frame is shown.
    void LateUpdate() override;

    // "87 km/h": the speed rounded to whole units, never below 0.
    static std::string SpeedLabel(float speed, const std::string& unit);

private:
    void ShowSlider();
};

}  // namespace skid
