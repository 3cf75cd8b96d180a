#pragma once
// An axis driven by a pair of keys (or buttons that act like keys): it moves toward the held
// key's value at `sensitivity` and falls back to 0 at `gravity`, so that steering and throttle
// build up and let go over a few frames instead of jumping.

namespace skid {

class KeyboardAxis {
public:
    float sensitivity = 3;  // units per second toward -1 or 1 while a key is held [Limit: > 0]
    float gravity = 3;      // units per second back to 0 when none is [Limit: > 0]
    bool snap = true;       // pressing the opposite key starts from 0 rather than sweeping through it

    // `target` is -1, 0 or 1 (or anything between, for a half-pressed control); returns the new value.
    float Update(float target, double seconds);
    float value() const { return value_; }
    void Reset() { value_ = 0; }

private:
    float value_ = 0;  // [Limit: -1 to 1]
};

}  // namespace skid
