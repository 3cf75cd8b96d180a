#pragma once
// Scripted drivers that drive as a person does. HumanHands is what they share: they look at the
// car a few times a second, their hands follow what they saw a little late, and they press and
// let go of keys (arrows, Space and T), the on-screen buttons, or hold a gamepad's stick and
// trigger, which tremble a little. The game's own device layer turns all of it into the axes.
//
// HumanDriver's plan for a slide: speed up to the entry speed, flick the handbrake with full
// steering into the turn, then hold the drift angle near its target, mostly with the throttle
// (more of it swings the tail out, less lets it come back) and with counter-steer. It can link:
// after a while in one slide it lifts, steers for the other turn and, once the nose swings past
// straight, flicks into the next slide. A careless plan over-corrects what it sees; the one-rule
// plan only holds full opposite lock with the throttle floored.

#include <SDL2/SDL_events.h>

#include <cmath>
#include <algorithm>
#include <deque>

#include "platform/app/DeviceInput.h"
#include "platform/core/Math.h"

namespace skid {

class HumanHands {
public:
    enum class Kind { Keyboard, Touch, Stick };
    struct Keys {
        bool up = false, down = false, left = false, right = false, handbrake = false, reset = false;
        float stickSteer = 0, stickThrottle = 0;  // with the stick: -1..1 and 0..1 (the keys' arrows ignored)
    };
    struct Timing {
        double reaction = 0.15;  // seconds from a look to the hands
        double lookEvery = 0.1;  // seconds between looks
        double lookPhase = 0;    // seconds until the first look
    };

    HumanHands(Kind kind, Timing timing)
        : kind_(kind), timing_(timing), nextLook_(timing.lookPhase), tremorPhase_(timing.lookPhase * 37) {
        devices_.SetScreenSize({1280, 720});
        devices_.touch().SetShown(kind == Kind::Touch);
    }

    // Before each frame at game time `now`: when it is time to look, asks `decide` for the keys
    // to hold, and moves the hands as decided `reaction` ago.
    template <typename Decide>
    void Frame(Input& input, double now, double frameSeconds, Decide&& decide) {
        if (now + 1e-9 >= nextLook_) {
            pending_.push_back({now + timing_.reaction, decide()});
            nextLook_ += timing_.lookEvery;
        }
        while (!pending_.empty() && pending_.front().at <= now + 1e-9) {
            Press(pending_.front().keys);
            pending_.pop_front();
        }
        if (kind_ == Kind::Stick) Tremble(now);
        devices_.Apply(input, frameSeconds);
    }

    static void Steer(Keys& k, int direction) {
        k.left = direction < 0;
        k.right = direction > 0;
    }

private:
    struct Pending {
        double at;
        Keys keys;
    };

    void Press(const Keys& k) {
        if (kind_ == Kind::Stick) {
            stick_ = k;
            Button(SDL_CONTROLLER_BUTTON_A, held_.handbrake, k.handbrake);
            Button(SDL_CONTROLLER_BUTTON_Y, held_.reset, k.reset);
            return;
        }
        Set(SDL_SCANCODE_UP, TouchControl::Throttle, held_.up, k.up);
        Set(SDL_SCANCODE_DOWN, TouchControl::Brake, held_.down, k.down);
        Set(SDL_SCANCODE_LEFT, TouchControl::SteerLeft, held_.left, k.left);
        Set(SDL_SCANCODE_RIGHT, TouchControl::SteerRight, held_.right, k.right);
        Set(SDL_SCANCODE_SPACE, TouchControl::Handbrake, held_.handbrake, k.handbrake);
        Set(SDL_SCANCODE_T, TouchControl::Reset, held_.reset, k.reset);
    }

    void Set(SDL_Scancode key, TouchControl button, bool& held, bool wanted) {
        if (held == wanted) return;
        held = wanted;
        SDL_Event e{};
        if (kind_ == Kind::Keyboard) {
            e.type = wanted ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = key;
        } else {
            const Rect r = devices_.touch().ControlRect(button);
            e.type = wanted ? SDL_FINGERDOWN : SDL_FINGERUP;
            e.tfinger.fingerId = 10 + static_cast<int>(button);  // a finger for each button
            e.tfinger.x = (r.x + r.width * 0.5f) / 1280;
            e.tfinger.y = (r.y + r.height * 0.5f) / 720;
        }
        devices_.Handle(e);
    }

    // A held stick is never quite still: a few hundredths of its travel, a few times a second.
    void Tremble(double now) {
        const double t = now + tremorPhase_;
        const float shake = static_cast<float>(0.04 * std::sin(t * 23.0) + 0.02 * std::sin(t * 57.0));
        Axis(SDL_CONTROLLER_AXIS_LEFTX, Clamp(stick_.stickSteer + shake, -1.0f, 1.0f));
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Clamp(stick_.stickThrottle + 0.5f * shake, 0.0f, 1.0f));
    }
    void Axis(SDL_GameControllerAxis axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = kPad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value * 32767);
        devices_.Handle(e);
    }
    void Button(SDL_GameControllerButton button, bool& held, bool wanted) {
        if (held == wanted) return;
        held = wanted;
        SDL_Event e{};
        e.type = wanted ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = kPad;
        e.cbutton.button = static_cast<Uint8>(button);
        devices_.Handle(e);
    }

    static constexpr SDL_JoystickID kPad = 7;  // a pad known from its events only
    Kind kind_;
    Timing timing_;
    DeviceInput devices_;
    double nextLook_;
    Keys held_;
    Keys stick_;
    double tremorPhase_;
    std::deque<Pending> pending_;
};

class HumanDriver {
public:
    using Hands = HumanHands::Kind;

    // What the driver sees when it looks.
    struct Look {
        double time = 0;      // game seconds
        float mph = 0;
        float angle = 0;      // drift angle, degrees: + the nose right of the travel
    };
    struct Plan {
        float entryMph = 50;
        int side = 1;                // the first slide turns: +1 right, -1 left
        double flickSeconds = 0.35;  // handbrake held
        float targetAngle = 28;      // degrees of drift the driver aims for
        double reaction = 0.15;      // seconds from a look to the hands
        double lookEvery = 0.1;      // seconds between looks
        double lookPhase = 0;        // seconds until the first look
        double linkAfter = 0;        // seconds into a slide at which it flicks the other way; 0 never
        double anticipation = 0.35;  // seconds ahead the driver guesses the angle from its swing
        bool floored = false;        // keeps the throttle floored through the slide
        bool steersIn = false;       // keeps steering into the slide, never counter-steers
        bool oneRule = false;        // after the flick only full opposite lock and the throttle floored
        float overCorrection = 1;    // each correction lasts this much too long (keys) or goes this much too far (stick)
        double pedalAfter = 0;       // seconds into the first slide at which it freezes the steering and
        float pedal = 0;             // holds the throttle here instead (0 lifts, 1 floors); 0 s never
    };

    HumanDriver(Hands hands, Plan plan)
        : plan_(plan), hands_(hands, {plan.reaction, plan.lookEvery, plan.lookPhase}) {}

    // Before each frame: looks if it is time, and moves the hands as decided `reaction` ago.
    void Frame(Input& input, const Look& now, double frameSeconds) {
        hands_.Frame(input, now.time, frameSeconds, [&] { return Decide(now); });
    }

    bool sliding() const { return phase_ == Phase::Hold; }
    // Game time of the look at which it went to the plan's pedal; negative before.
    double pedalDecided() const { return pedalDecided_; }
    int slides() const { return slides_; }
    int side() const { return side_; }

private:
    enum class Phase { SpeedUp, Swing, Flick, Hold };
    static constexpr float kRotated = 10;        // degrees into the turn at which the handbrake is let go
    static constexpr double kLongestFlick = 1;   // seconds, if the rear never comes round
    using Keys = HumanHands::Keys;

    Keys Decide(const Look& now) {
        now_ = now.time;
        const float rate = haveLast_ ? static_cast<float>((now.angle - last_.angle) / (now.time - last_.time)) : 0.0f;
        last_ = now;
        haveLast_ = true;
        Keys k;
        switch (phase_) {
        case Phase::SpeedUp:
            Throttle(k, 1);
            if (now.mph >= plan_.entryMph) Flick(now, k);
            break;
        case Phase::Flick:
            k.handbrake = true;
            Steer(k, side_);
            if (now.time - phaseStart_ >= plan_.flickSeconds &&
                (side_ * now.angle >= kRotated || now.time - phaseStart_ >= std::max(kLongestFlick, plan_.flickSeconds))) {
                phase_ = Phase::Hold;
                phaseStart_ = now.time;
                Hold(now, rate, k);
            }
            break;
        case Phase::Hold:
            if (plan_.linkAfter > 0 && slides_ < 2 && now.time - phaseStart_ >= plan_.linkAfter) {
                side_ = -side_;
                phase_ = Phase::Swing;
                Steer(k, side_);
                break;
            }
            Hold(now, rate, k);
            break;
        case Phase::Swing:  // off the throttle, steering for the next turn until the nose swings past straight
            Steer(k, side_);
            if (side_ * now.angle >= 0) Flick(now, k);
            break;
        }
        return k;
    }

    void Flick(const Look& now, Keys& k) {
        phase_ = Phase::Flick;
        phaseStart_ = now.time;
        ++slides_;
        k = {};
        k.handbrake = true;
        Steer(k, side_);
    }

    // The angle into the slide's turn, guessed a little ahead from its swing, against the target:
    // too wide, less throttle and more counter-steer; too narrow, more throttle and less (and
    // turned in when it is nearly straight). Keys are held, let go or tapped for each amount; the
    // stick holds it as it is.
    void Hold(const Look& now, float rate, Keys& k) {
        if (plan_.pedalAfter > 0 && slides_ == 1 && now.time - phaseStart_ >= plan_.pedalAfter) {
            if (pedalDecided_ < 0) pedalDecided_ = now.time;
            k = lastHold_;
            Throttle(k, plan_.pedal);
            return;
        }
        k = {};
        if (plan_.oneRule) {
            Steer(k, -plan_.side);
            Throttle(k, 1);
            return;
        }
        const float into = side_ * now.angle;
        const float ahead = into + side_ * rate * static_cast<float>(plan_.anticipation);
        const float error = (ahead - plan_.targetAngle) * plan_.overCorrection;
        float throttle = Clamp(kThrottleHeld - kThrottlePerDegree * error, 0.0f, 1.0f);
        float counter = Clamp(kCounterHeld + kCounterPerDegree * error, 0.0f, 1.0f);
        if (into < kNearlyStraight) throttle = 1, counter = -1;
        if (plan_.floored) throttle = 1;
        if (plan_.steersIn) counter = -1;
        Throttle(k, throttle);
        SteerBy(k, -side_ * counter);
        lastHold_ = k;
    }

    // Keys are held for much, let go for little, and tapped on every other look in between. An
    // over-correcting foot keeps the throttle on or off for that much longer than it meant to.
    struct Hand {
        bool held = false, tap = false;
        double since = 0;          // game time of the last change
        double changeAt = -1;      // a change decided, carried out then
    };
    void Throttle(Keys& k, float amount) {
        k.stickThrottle = amount;
        k.up = Press(std::fabs(amount), throttleHand_, plan_.overCorrection);
    }
    void SteerBy(Keys& k, float amount) {
        k.stickSteer = amount;
        const bool held = Press(std::fabs(amount), steerHand_, plan_.overCorrection);
        k.left = held && amount < 0;
        k.right = held && amount > 0;
    }
    bool Press(float amount, Hand& h, float overCorrection) {
        h.tap = !h.tap;
        const bool wanted = amount > 0.75f || (amount > 0.25f && h.tap);
        if (wanted == h.held) {
            h.changeAt = -1;
        } else if (h.changeAt < 0) {
            h.changeAt = now_ + (overCorrection - 1) * (now_ - std::max(h.since, phaseStart_));
        }
        if (h.changeAt >= 0 && now_ + 1e-9 >= h.changeAt) {
            h.held = wanted;
            h.since = now_;
            h.changeAt = -1;
        }
        return h.held;
    }

    static constexpr float kThrottleHeld = 0.5f;       // at the target
    static constexpr float kThrottlePerDegree = 0.05f; // less for each degree too wide
    static constexpr float kCounterHeld = 1.0f;        // counter-steer at the target and wider
    static constexpr float kCounterPerDegree = 0.05f;  // less for each degree too narrow
    static constexpr float kNearlyStraight = 8;        // degrees

    static void Steer(Keys& k, int direction) {
        HumanHands::Steer(k, direction);
        k.stickSteer = static_cast<float>(direction);
    }

    Plan plan_;
    HumanHands hands_;
    Phase phase_ = Phase::SpeedUp;
    int side_ = plan_.side;
    int slides_ = 0;
    double phaseStart_ = 0;
    Look last_;
    bool haveLast_ = false;
    Keys lastHold_;
    Hand throttleHand_, steerHand_;
    double now_ = 0;
    double pedalDecided_ = -1;
};

}  // namespace skid
