#pragma once
// Game controllers, opened as they are plugged in and closed as they go. Their sticks,
// triggers and buttons come from the controller events, so several pads can drive at once:
// the stronger deflection wins.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <array>
#include <map>

namespace skid {

class Gamepads {
public:
    float stickDeadZone = 0.19f;   // share of a stick's travel that reads as 0 [Limit: 0 to 1]
    float triggerDeadZone = 0.05f; // share of a trigger's travel that reads as 0 [Limit: 0 to 1]

    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Controller events only; anything else is left alone. Tells whether it was one.
    bool Handle(const SDL_Event& event);

    float steering() const;   // left stick, -1 left to 1 right
    float throttle() const;   // right trigger minus left trigger, or the left stick pushed up or pulled back
    float lookX() const;      // right stick, -1 to 1
    float lookY() const;      // right stick, 1 pushed up
    bool handbrake() const;   // the bottom face button
    bool reset() const;       // the top face button: the car back on the road
    bool connected() const { return !pads_.empty(); }

private:
    struct Pad {
        SDL_GameController* device = nullptr;  // null for a pad only its events tell of
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
        bool handbrake = false;
        bool reset = false;
    };
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);
    float Stick(SDL_GameControllerAxis axis) const;
    float Trigger(SDL_GameControllerAxis axis) const;

    std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace skid
