#pragma once
// Scripted drivers that drive as a person does. HumanHands is what they share: they look at the
// car at most ten times a second, their hands follow what they saw 150 ms late, and they only
// press and let go of keys (arrows, Space and T) or, in the touch variant, the on-screen buttons.
// Either way the game's own device layer eases the keys into the steering and throttle axes.
//
// HumanDriver's plan for a slide: speed up to the entry speed, flick the handbrake with full
// steering into the turn, then counter-steer and feather the throttle to hold the drift angle
// near its target. It can link: after a while in one slide it lifts, steers for the other turn
// and, once the nose swings past straight, flicks into the next slide.

#include <SDL2/SDL_events.h>

#include <cmath>
#include <algorithm>
#include <deque>

#include "platform/app/DeviceInput.h"
#include "platform/core/Math.h"

namespace skid {

class HumanHands {
public:
    enum class Kind { Keyboard, Touch };
    struct Keys {
        bool up = false, down = false, left = false, right = false, handbrake = false, reset = false;
    };
    struct Timing {
        double reaction = 0.15;  // seconds from a look to the hands
        double lookEvery = 0.1;  // seconds between looks
        double lookPhase = 0;    // seconds until the first look
    };

    HumanHands(Kind kind, Timing timing) : kind_(kind), timing_(timing), nextLook_(timing.lookPhase) {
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

    Kind kind_;
    Timing timing_;
    DeviceInput devices_;
    double nextLook_;
    Keys held_;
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
    };

    HumanDriver(Hands hands, Plan plan)
        : plan_(plan), hands_(hands, {plan.reaction, plan.lookEvery, plan.lookPhase}) {}

    // Before each frame: looks if it is time, and moves the hands as decided `reaction` ago.
    void Frame(Input& input, const Look& now, double frameSeconds) {
        hands_.Frame(input, now.time, frameSeconds, [&] { return Decide(now); });
    }

    bool sliding() const { return phase_ == Phase::Hold; }
    int slides() const { return slides_; }
    int side() const { return side_; }

private:
    enum class Phase { SpeedUp, Swing, Flick, Hold };
    static constexpr float kRotated = 10;        // degrees into the turn at which the handbrake is let go
    static constexpr double kLongestFlick = 1;   // seconds, if the rear never comes round
    static constexpr float kBand = 7;            // degrees either side of the target that count as near
    using Keys = HumanHands::Keys;

    Keys Decide(const Look& now) {
        const float rate = haveLast_ ? static_cast<float>((now.angle - last_.angle) / (now.time - last_.time)) : 0.0f;
        last_ = now;
        haveLast_ = true;
        Keys k;
        switch (phase_) {
        case Phase::SpeedUp:
            k.up = true;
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

    // The angle into the slide's turn, guessed a little ahead from its swing: too wide, catch it
    // with counter-steer and lift; too narrow, throttle on (and turn in if it is nearly straight);
    // near the target, throttle on and the counter-steer tapped on every other look, as the keys allow.
    void Hold(const Look& now, float rate, Keys& k) {
        k = {};
        const float into = side_ * now.angle;
        const float ahead = into + side_ * rate * static_cast<float>(plan_.anticipation);
        tap_ = !tap_;
        if (ahead > plan_.targetAngle + kBand) {
            Steer(k, -side_);
        } else if (ahead < plan_.targetAngle - kBand) {
            Steer(k, into < 8 ? side_ : 0);
            k.up = true;
        } else {
            Steer(k, tap_ ? -side_ : 0);
            k.up = true;
        }
        if (plan_.floored) k.up = true;
        if (plan_.steersIn) Steer(k, side_);
    }

    static void Steer(Keys& k, int direction) { HumanHands::Steer(k, direction); }

    Plan plan_;
    HumanHands hands_;
    Phase phase_ = Phase::SpeedUp;
    int side_ = plan_.side;
    int slides_ = 0;
    double phaseStart_ = 0;
    Look last_;
    bool haveLast_ = false;
    bool tap_ = false;
};

}  // namespace skid
