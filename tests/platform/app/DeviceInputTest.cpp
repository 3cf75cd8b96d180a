/*
 * Feeds hand-made SDL events to a DeviceInput and checks the axes, keys and pointer that come out
 * of an Input. Send changes only the DeviceInput; each Apply inside Frames then carries what has
 * gathered there into the Input as one frame. Events sent before the same frame are therefore seen
 * together, and a down or up edge has to be read right after the frame that produced it. The touch
 * tests also go through the control layout, which supplies the places where fingers and clicks
 * land.
 */
#include <gtest/gtest.h>

#include "SdlEvents.h"
#include "platform/app/DeviceInput.h"

namespace skid {
namespace {

using namespace test;
// The smoothed results depend on this step: a held key moves its axis by 3 per second, which is
// 0.05 a frame, so full deflection takes twenty frames.
constexpr double kDt = 1.0 / 60;

// The devices and the Input they feed, a 1280x720 window.
struct Devices {
    DeviceInput devices;
    Input input;
    // The size must be set before fingers or clicks are aimed, because the control rectangles are
    // laid out from it. FingerOn divides by the same two numbers, so they have to change together.
    Devices() { devices.SetScreenSize({1280, 720}); }
    void Send(const SDL_Event& e) { devices.Handle(e); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) devices.Apply(input, kDt);
    }
    float Axis(const char* name) const { return input.GetAxis(name); }
    // A finger on the middle of a touch control.
    SDL_Event FingerOn(TouchControl c, Uint32 type = SDL_FINGERDOWN, SDL_FingerID id = 7) {
        // SDL gives finger positions as fractions of the window, so the pixel centre is divided by
        // the window size: x 640 is sent as 0.5. The rectangle can be read even while the controls
        // are hidden.
        const Vector2 at = devices.touch().ControlRect(c).center();
        return Finger(type, id, at.x / 1280, at.y / 720);
    }
};

struct KeyAxisCase {
    SDL_Scancode key;
    const char* axis;
    // Direction in which the key pushes its axis; the expectations are multiplied by it, so one
    // test body serves both directions.
    float sign;
};

class KeysDriveTheAxes : public ::testing::TestWithParam<KeyAxisCase> {};

// Ten frames of 0.05 give 0.5 and ten more give 1. After the release the axis falls at the same
// rate, so five frames leave 1 - 0.25 = 0.75.
TEST_P(KeysDriveTheAxes, SmoothlyTowardTheKeyAndBack) {
    const KeyAxisCase& c = GetParam();
    Devices d;
    d.Send(KeyEvent(c.key, true));
    d.Frames(10);
    EXPECT_NEAR(d.Axis(c.axis), 0.5f * c.sign, 1e-5f);
    d.Frames(10);
    EXPECT_NEAR(d.Axis(c.axis), c.sign, 1e-5f);
    d.Send(KeyEvent(c.key, false));
    d.Frames(5);
    EXPECT_NEAR(d.Axis(c.axis), 0.75f * c.sign, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(ArrowsAndWasd, KeysDriveTheAxes,
                         ::testing::Values(KeyAxisCase{SDL_SCANCODE_UP, "Vertical", 1},
                                           KeyAxisCase{SDL_SCANCODE_W, "Vertical", 1},
                                           KeyAxisCase{SDL_SCANCODE_DOWN, "Vertical", -1},
                                           KeyAxisCase{SDL_SCANCODE_S, "Vertical", -1},
                                           KeyAxisCase{SDL_SCANCODE_LEFT, "Horizontal", -1},
                                           KeyAxisCase{SDL_SCANCODE_A, "Horizontal", -1},
                                           KeyAxisCase{SDL_SCANCODE_RIGHT, "Horizontal", 1},
                                           KeyAxisCase{SDL_SCANCODE_D, "Horizontal", 1}));

TEST(DeviceKeys, HeldAndDownEdgesAndRepeatsIgnored) {
    Devices d;
    d.Send(KeyEvent(SDL_SCANCODE_H, true));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyDown(Key::H));
    // The second true marks a keyboard auto-repeat. It must not count as a new press, or a key
    // that is merely held would give a fresh down edge.
    d.Send(KeyEvent(SDL_SCANCODE_H, true, true));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKey(Key::H));
    EXPECT_FALSE(d.input.GetKeyDown(Key::H));
    d.Send(KeyEvent(SDL_SCANCODE_H, false));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyUp(Key::H));
    EXPECT_FALSE(d.input.GetKey(Key::H));
}

// The axis stands at 1 after twenty frames. A normal key release would leave 0.95 one frame later,
// while ReleaseAll drops it to exactly 0 and still gives the key its up edge.
TEST(DeviceKeys, ReleaseAllLetsGoOfHeldKeysAndAxes) {
    Devices d;
    d.Send(KeyEvent(SDL_SCANCODE_SPACE, true));
    d.Send(KeyEvent(SDL_SCANCODE_UP, true));
    d.Frames(20);
    d.devices.ReleaseAll();
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyUp(Key::Space));
    EXPECT_EQ(d.Axis("Vertical"), 0);
}

// Sticks and triggers read with no smoothing, past their dead zones.
struct PadCase {
    // Becomes the test's name suffix, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    SDL_GameControllerAxis axis;
    Sint16 value;
    const char* shown;
    float expected;
};

class PadAxes : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadAxes, GiveTheirValueInTheFirstFrame) {
    const PadCase& c = GetParam();
    Devices d;
    d.Send(PadAxis(3, c.axis, c.value));
    d.Frames(1);
    EXPECT_NEAR(d.Axis(c.shown), c.expected, 1e-3f);
}

// Past the dead zone of 0.19 the rest of the travel is stretched to the full range: half left
// gives -(0.5 - 0.19) / 0.81, about -0.38, and 5000 is only about 0.15, so it gives 0. SDL's stick
// Y grows downward, hence -32768 for a push up is +1. The right stick acts as a speed of 20 per
// second, so one frame yields 20 / 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadAxes,
    ::testing::Values(PadCase{"StickRight", SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1},
                      PadCase{"StickHalfLeft", SDL_CONTROLLER_AXIS_LEFTX, -16384, "Horizontal", -(0.5f - 0.19f) / 0.81f},
                      PadCase{"StickInDeadZone", SDL_CONTROLLER_AXIS_LEFTX, 5000, "Horizontal", 0},
                      PadCase{"StickPushedUp", SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 1},
                      PadCase{"StickPulledBack", SDL_CONTROLLER_AXIS_LEFTY, 32767, "Vertical", -1},
                      PadCase{"RightTrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Vertical", 1},
                      PadCase{"LeftTrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Vertical", -1},
                      PadCase{"RightStickLooks", SDL_CONTROLLER_AXIS_RIGHTX, 32767, "Mouse X", 20.0f / 60}),
    [](const auto& info) { return std::string(info.param.name); });

// The larger magnitude wins, not the latest event. The stick stays at -0.38 while the key's axis
// climbs, so after thirty more frames the keyboard's 1 has taken over. The triggers are summed
// instead: 1 - 1 = 0.
TEST(DevicePads, TheStrongerOfKeyboardAndStickWinsAndTwoTriggersCancel) {
    Devices d;
    d.Send(KeyEvent(SDL_SCANCODE_RIGHT, true));
    d.Send(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -16384));
    d.Frames(1);
    EXPECT_LT(d.Axis("Horizontal"), -0.3f);  // the stick's -0.38 over the keyboard's 0.05
    d.Frames(30);
    EXPECT_NEAR(d.Axis("Horizontal"), 1, 1e-5f);
    d.Send(PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    d.Send(PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    d.Frames(1);
    EXPECT_EQ(d.Axis("Vertical"), 0);
}

TEST(DevicePads, FaceButtonHoldsSpaceAndARemovedPadLetsGo) {
    Devices d;
    d.Send(PadButton(3, SDL_CONTROLLER_BUTTON_A, true));
    d.Send(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyDown(Key::Space));
    // Pressing and releasing a second button must not let go of Space while the first is still
    // down.
    d.Send(PadButton(3, SDL_CONTROLLER_BUTTON_B, true));
    d.Send(PadButton(3, SDL_CONTROLLER_BUTTON_B, false));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKey(Key::Space));
    // Removal brings no button-up or axis event, so whatever this pad held has to be dropped here.
    // The id must match the one in the earlier events.
    d.Send(PadRemoved(3));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyUp(Key::Space));
    EXPECT_EQ(d.Axis("Horizontal"), 0);
}

// Motions within a frame add up: 6 + 4 = 10 pixels at 0.1 each give 1, and -20 pixels in SDL's
// downward Y give +2. The position is taken from the last event alone, and the axes return to 0
// when a frame has no motion.
TEST(DeviceMouse, MotionFeedsTheMouseAxesForOneFrame) {
    Devices d;
    d.Send(MouseMotion(100, 100, 6, -20));
    d.Send(MouseMotion(104, 90, 4, 0));
    d.Frames(1);
    EXPECT_NEAR(d.Axis("Mouse X"), 1.0f, 1e-5f);
    EXPECT_NEAR(d.Axis("Mouse Y"), 2.0f, 1e-5f);  // up is positive
    EXPECT_EQ(d.input.mousePosition().x, 104);
    EXPECT_EQ(d.input.mousePosition().y, 90);
    d.Frames(1);
    EXPECT_EQ(d.Axis("Mouse X"), 0);
    EXPECT_EQ(d.Axis("Mouse Y"), 0);
}

// SDL counts the middle button as 2 and the right as 3, while Input wants right as 1 and middle as
// 2, so the numbers cannot be passed straight through.
TEST(DeviceMouse, ButtonsAreNumberedLeftRightMiddle) {
    Devices d;
    d.Send(MouseButton(SDL_BUTTON_RIGHT, true, 10, 10));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetMouseButtonDown(1));
    d.Send(MouseButton(SDL_BUTTON_MIDDLE, true, 10, 10));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetMouseButton(2));
    EXPECT_FALSE(d.input.GetMouseButton(0));
}

// A tap on a menu button reaches the UI's pointer; the view and the touch controls are the fingers'.
TEST(DeviceMouse, EventsMadeUpFromFingersMoveOnlyThePointer) {
    Devices d;
    d.devices.touch().SetShown(true);
    const Vector2 pedal = d.devices.touch().ControlRect(TouchControl::Throttle).center();
    const int x = static_cast<int>(pedal.x), y = static_cast<int>(pedal.y);
    // SDL_TOUCH_MOUSEID marks mouse events that SDL makes from touches. The finger events already
    // drive the view and pedals, so acting on these too would count one touch twice; only position
    // and button 0 may change.
    d.Send(MouseMotion(x, y, 50, 50, SDL_TOUCH_MOUSEID));
    d.Send(MouseButton(SDL_BUTTON_LEFT, true, x, y, SDL_TOUCH_MOUSEID));
    d.Frames(1);
    EXPECT_EQ(d.Axis("Mouse X"), 0);
    EXPECT_EQ(d.Axis("Vertical"), 0);
    EXPECT_TRUE(d.input.GetMouseButton(0));
    EXPECT_EQ(d.input.mousePosition().x, x);
}

// A click between two slow frames is shown held for one frame, then let go.
TEST(DeviceMouse, AClickWithinOneFrameIsHeldForThatFrame) {
    Devices d;
    d.Send(MouseButton(SDL_BUTTON_LEFT, true, 10, 10));
    // The release arrives before the press has been shown to any frame, so it is kept back until
    // the next one. Applied at once, it would hide the click entirely.
    d.Send(MouseButton(SDL_BUTTON_LEFT, false, 10, 10));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetMouseButtonDown(0));
    d.Frames(1);
    EXPECT_FALSE(d.input.GetMouseButton(0));
    EXPECT_TRUE(d.input.GetMouseButtonUp(0));
}

// The on-screen controls, shown as they are while a player's car is out.
class TouchDriving : public ::testing::Test {
protected:
    void SetUp() override { d.devices.touch().SetShown(true); }
    Devices d;
};

// Each finger has its own id, so the throttle can be lifted while the steering finger stays down.
// Swapping throttle for brake takes the axis from 0.5 to 0 and one step on, to -0.05, in a single
// frame.
TEST_F(TouchDriving, PedalsAndArrowsActLikeKeys) {
    d.Send(d.FingerOn(TouchControl::Throttle, SDL_FINGERDOWN, 1));
    d.Send(d.FingerOn(TouchControl::SteerLeft, SDL_FINGERDOWN, 2));
    d.Frames(10);
    EXPECT_NEAR(d.Axis("Vertical"), 0.5f, 1e-5f);
    EXPECT_NEAR(d.Axis("Horizontal"), -0.5f, 1e-5f);
    d.Send(d.FingerOn(TouchControl::Throttle, SDL_FINGERUP, 1));
    d.Send(d.FingerOn(TouchControl::Brake, SDL_FINGERDOWN, 3));
    d.Frames(1);
    EXPECT_NEAR(d.Axis("Vertical"), -0.05f, 1e-5f);  // snaps through 0 like a reversed key
}

TEST_F(TouchDriving, HandbrakeHoldsSpaceForFingerAndMouse) {
    d.Send(d.FingerOn(TouchControl::Handbrake));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyDown(Key::Space));
    d.Send(d.FingerOn(TouchControl::Handbrake, SDL_FINGERUP));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyUp(Key::Space));

    const Vector2 at = d.devices.touch().ControlRect(TouchControl::Handbrake).center();
    // The real mouse can work the controls as well. The button is never released here: moving the
    // pointer off the control is enough to let go of Space.
    d.Send(MouseButton(SDL_BUTTON_LEFT, true, static_cast<int>(at.x), static_cast<int>(at.y)));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKey(Key::Space));
    d.Send(MouseMotion(5, 5, 0, 0));  // dragged off the button
    d.Frames(1);
    EXPECT_FALSE(d.input.GetKey(Key::Space));
}

// The car's reset key, T, from the pad's top face button and the on-screen RESET button.
TEST_F(TouchDriving, ThePadsTopButtonAndTheResetButtonHoldT) {
    d.Send(PadButton(2, SDL_CONTROLLER_BUTTON_Y, true));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyDown(Key::T));
    EXPECT_FALSE(d.input.GetKey(Key::Space));
    d.Send(PadButton(2, SDL_CONTROLLER_BUTTON_Y, false));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyUp(Key::T));

    d.Send(d.FingerOn(TouchControl::Reset));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyDown(Key::T));
    EXPECT_EQ(d.Axis("Horizontal"), 0);
    d.Send(d.FingerOn(TouchControl::Reset, SDL_FINGERUP));
    d.Frames(1);
    EXPECT_TRUE(d.input.GetKeyUp(Key::T));
}

// The finger starts at pixel (640, 216), which lies outside every control. It moves 20 pixels, and
// at 0.1 a pixel that gives 2, the same scale as the mouse.
TEST_F(TouchDriving, AFingerOffTheControlsDragsTheView) {
    d.Send(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.3f));
    d.Send(Finger(SDL_FINGERMOTION, 4, 0.5f + 20.0f / 1280, 0.3f));
    d.Frames(1);
    EXPECT_NEAR(d.Axis("Mouse X"), 2.0f, 1e-3f);
    EXPECT_TRUE(d.input.GetMouseButton(1));  // the free-look camera turns while it is held
    EXPECT_EQ(d.Axis("Vertical"), 0);
    d.Send(Finger(SDL_FINGERUP, 4, 0.5f, 0.3f));
    d.Frames(1);
    EXPECT_FALSE(d.input.GetMouseButton(1));
}

TEST(TouchHidden, ControlsThatAreNotShownTakeNoPointers) {
    Devices d;
    // Nothing has called SetShown(true) here, so the finger lands where the pedal would be and
    // must have no effect on it.
    d.Send(d.FingerOn(TouchControl::Throttle));
    d.Frames(10);
    EXPECT_EQ(d.Axis("Vertical"), 0);
}

TEST(TouchLayout, ControlsScaleWithTheScreenAndStayInside) {
    TouchControls t;
    // Covers the 1280x720 base, a larger and a smaller window of nearly the same shape, and a very
    // wide one.
    for (Vector2 screen : {Vector2{1280, 720}, Vector2{1920, 1080}, Vector2{900, 506}, Vector2{2560, 720}}) {
        t.SetScreenSize(screen);
        for (int i = 0; i < TouchControls::kCount; ++i) {
            const Rect r = t.ControlRect(static_cast<TouchControl>(i));
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.width, screen.x);
            EXPECT_LE(r.y + r.height, screen.y);
            // Comparing only with earlier controls checks each pair once. Two rectangles are apart
            // when one lies wholly beyond the other on either axis; a shared edge is allowed.
            for (int j = 0; j < i; ++j) {
                const Rect o = t.ControlRect(static_cast<TouchControl>(j));
                const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height || o.y >= r.y + r.height;
                EXPECT_TRUE(apart) << i << " overlaps " << j << " on " << screen.x << "x" << screen.y;
            }
        }
    }
    t.SetScreenSize({1920, 1080});
    // The throttle is 220 high on a 720-high screen, and 1080 / 720 = 1.5 makes it 330.
    EXPECT_FLOAT_EQ(t.ControlRect(TouchControl::Throttle).height, 220 * 1.5f);
}

// An input script's value stays until a device changes it.
TEST(DeviceAndScript, DevicesTellOnlyWhatChanged) {
    // With false, Apply does not begin the Input's frame itself, so the down edge set by the
    // script survives the call. No device event was sent, so the axis must not be overwritten with
    // 0 either.
    DeviceInput devices(false);
    Input input;
    input.SetAxis("Vertical", 1);
    input.SetKey(Key::Space, true);
    devices.Apply(input, kDt);
    EXPECT_EQ(input.GetAxis("Vertical"), 1);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));  // the frame was begun by the script, not here
}

}  // namespace
}  // namespace skid
