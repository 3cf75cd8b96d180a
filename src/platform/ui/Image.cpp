#include "platform/ui/Image.h"

#include <cmath>

namespace skid {

void Image::Awake() { fillAmount_ = Clamp01(fillAmount_); }  // scene data writes the field directly

// A share computed as 0 / 0 must not leave the limits: NaN slips through Clamp01.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0 : Clamp01(amount); }

}  // namespace skid
