#include "platform/ui/Image.h"

namespace skid {

void Image::Awake() { fillAmount_ = Clamp01(fillAmount_); }  // scene data writes the field directly

void Image::SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

}  // namespace skid
