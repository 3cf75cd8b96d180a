/*
 * Feeds the slider from the car when there is one, then draws text and colour from the slider's
 * own value, so a slider set elsewhere looks the same.
 */
#include "views/SpeedGauge.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle_package/VehiclePackageCar.h"

namespace skid {

namespace {
Color Mix(Color a, Color b, float k) {
    return {Lerp(a.r, b.r, k), Lerp(a.g, b.g, k), Lerp(a.b, b.b, k), Lerp(a.a, b.a, k)};
}
}  // namespace

void SpeedGauge::Start() {
    if (car && speedSlider) speedSlider->SetMaxValue(car->maximumSpeed());
}

void SpeedGauge::LateUpdate() {
    if (car && speedSlider) speedSlider->SetValue(car->currentSpeed());
    ShowSlider();
}

void SpeedGauge::ShowSlider() {
    if (!speedSlider) return;
    const float value = speedSlider->value();
    if (speedText) speedText->SetText(SpeedLabel(value, unitLabel));
    if (!fillImage) return;
    const float max = speedSlider->maxValue();
    // A maximum of 0 or less gives the calm colour instead of a division by zero.
    const float share = max > 0 ? value / max : 0;
    fillImage->color = Mix(calmColor, hotColor, share);
}

std::string SpeedGauge::SpeedLabel(float speed, const std::string& unit) {
    // NaN and infinity become 0 before lround sees them; -3.2 also gives 0, and 86.5 gives 87.
    const long whole = std::isfinite(speed) ? std::max(0L, std::lround(speed)) : 0L;
    return std::to_string(whole) + " " + unit;
}

}  // namespace skid
