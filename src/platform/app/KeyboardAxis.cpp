/*
 * Each call moves the value at most rate times seconds: at sensitivity 3, a key held from 0
 * reaches 1 in a third of a second.
 */
#include "platform/app/KeyboardAxis.h"

#include "platform/core/Math.h"

namespace skid {

float KeyboardAxis::Update(float target, double seconds) {
    target = Clamp(target, -1.0f, 1.0f);
    const float step = static_cast<float>(seconds);
    if (target == 0) {
        value_ = MoveTowards(value_, 0, gravity * step);
        return value_;
    }
    if (snap && value_ * target < 0) value_ = 0;
    value_ = MoveTowards(value_, target, sensitivity * step);
    return value_;
}

}  // namespace skid
