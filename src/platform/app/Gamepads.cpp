/*
 * Keeps the state of every connected controller and merges them into one set of driving and
 * looking values. Handle stores raw axes and buttons per controller as events come in; the getters
 * apply the dead zones and combine the controllers on each call. Any controller can therefore
 * drive, with no notion of a first or active one.
 */
#include "platform/app/Gamepads.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace skid {

namespace {
constexpr SDL_GameControllerButton kHandbrakeButton = SDL_CONTROLLER_BUTTON_A;
constexpr SDL_GameControllerButton kResetButton = SDL_CONTROLLER_BUTTON_Y;

// The raw range is lopsided, so each side has its own divisor: -32768 gives exactly -1 and 32767
// exactly 1.
float Unit(Sint16 raw) { return raw < 0 ? raw / 32768.0f : raw / 32767.0f; }

// The dead zone reads as 0 and the rest of the travel is stretched back to the full range.
float PastDeadZone(float v, float deadZone) {
    const float a = std::fabs(v);
    if (a <= deadZone) return 0;
    // Starts from 0 at the edge of the zone, so there is no jump on leaving it. With a dead zone
    // of 0.2, 0.6 becomes 0.5 and 1 stays 1. The dead zone must be below 1, or the divisor reaches
    // 0.
    return std::copysign((a - deadZone) / (1 - deadZone), v);
}

float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
}  // namespace

Gamepads::~Gamepads() {
    // An entry may have no device, because an axis or button event also creates one for an id not
    // yet in the map.
    for (auto& [id, pad] : pads_)
        if (pad.device) SDL_GameControllerClose(pad.device);
}

bool Gamepads::Handle(const SDL_Event& e) {
    switch (e.type) {
        // SDL gives a device index when a controller is added but an instance id when it is
        // removed, hence the different parameters of Open and Close.
        case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) pads_[e.caxis.which].axes[e.caxis.axis] = Unit(e.caxis.value);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == kHandbrakeButton) pads_[e.cbutton.which].handbrake = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (e.cbutton.button == kResetButton) pads_[e.cbutton.which].reset = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Other buttons do nothing but still count as handled, so the caller does not look at
            // them again.
            return true;
        default: return false;
    }
}

void Gamepads::Open(int deviceIndex) {
    SDL_GameController* device = SDL_GameControllerOpen(deviceIndex);
    if (!device) {
        Log::Info(std::string("gamepad: cannot open controller: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(device));
    Pad& pad = pads_[id];
    // SDL counts how often a controller is opened. If this one was open already, closing the
    // earlier handle keeps a single open per entry.
    if (pad.device) SDL_GameControllerClose(pad.device);
    pad.device = device;
    Log::Info(std::string("gamepad: connected ") + (SDL_GameControllerName(device) ? SDL_GameControllerName(device) : "controller"));
}

void Gamepads::Close(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    if (it->second.device) SDL_GameControllerClose(it->second.device);
    // Erasing the entry also drops its last axes and buttons, so a controller unplugged in
    // mid-turn does not go on steering.
    pads_.erase(it);
    Log::Info("gamepad: disconnected");
}

float Gamepads::Stick(SDL_GameControllerAxis axis) const {
    float v = 0;
    // The furthest deflection wins, whatever its direction: 0.3 on one controller and -0.7 on
    // another give -0.7.
    for (auto& [id, pad] : pads_) v = Stronger(v, PastDeadZone(pad.axes[axis], stickDeadZone));
    return v;
}

float Gamepads::Trigger(SDL_GameControllerAxis axis) const {
    float v = 0;
    // Triggers rest at 0 and move only upward, so the plain maximum is enough.
    for (auto& [id, pad] : pads_) v = std::max(v, PastDeadZone(pad.axes[axis], triggerDeadZone));
    return v;
}

float Gamepads::steering() const { return Stick(SDL_CONTROLLER_AXIS_LEFTX); }

// Stick y grows downward.
float Gamepads::throttle() const {
    // Right drives forward and left backward, and they offset each other: 1 against 0.4 leaves
    // 0.6. The stick takes over below only when it is pushed further than that.
    const float triggers = Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) - Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    return Stronger(triggers, -Stick(SDL_CONTROLLER_AXIS_LEFTY));
}

float Gamepads::lookX() const { return Stick(SDL_CONTROLLER_AXIS_RIGHTX); }
// Negated like the throttle stick, so that up is positive.
float Gamepads::lookY() const { return -Stick(SDL_CONTROLLER_AXIS_RIGHTY); }

bool Gamepads::handbrake() const {
    // One controller holding the button is enough, and letting go on another does not release it.
    for (auto& [id, pad] : pads_)
        if (pad.handbrake) return true;
    return false;
}

bool Gamepads::reset() const {
    for (auto& [id, pad] : pads_)
        if (pad.reset) return true;
    return false;
}

}  // namespace skid
