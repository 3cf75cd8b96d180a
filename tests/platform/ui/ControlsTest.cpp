/*
 * Checks that sliders, images, dropdowns and buttons keep their values in range and tell their
 * listeners at the right moments. Each test makes a control in a world of its own and drives it
 * through its setters or Click. Where events matter, a Heard is bound to the control's event
 * beforehand and its record is compared afterwards. That record shows both missing calls and calls
 * too many, such as one for a value that did not change.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace skid {
namespace {

// What the bindings of an event heard, in order.
struct Heard {
    std::vector<std::string> calls;
    std::vector<OpArg> args;
    // The closure keeps a pointer to this Heard, which therefore must neither move nor die while
    // the event can still fire. Both lists grow by one per call, so equal indices belong to the
    // same call.
    UIEvent::Call Binding(std::string name) {
        return [this, name](const OpArg& a) {
            calls.push_back(name);
            args.push_back(a);
        };
    }
};

struct SliderCase {
    float maxValue;
    float set;
    float expected;
};

class SliderClamp : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderClamp, ValueStaysWithinZeroAndTheMaximum) {
    World world;
    Slider& s = world.CreateObject("Gauge").AddComponent<Slider>();
    // The maximum comes first, since SetValue clamps against the one in force at the time of the
    // call.
    s.SetMaxValue(GetParam().maxValue);
    s.SetValue(GetParam().set);
    EXPECT_EQ(s.value(), GetParam().expected);
}

// A negative or NaN maximum counts as 0, which leaves 0 as the only possible value, and a NaN
// value also becomes 0. NaN needs cases of its own because every ordered comparison with it is
// false, so a plain clamp may let it through.
INSTANTIATE_TEST_SUITE_P(Cases, SliderClamp,
                         ::testing::Values(SliderCase{300, 150, 150}, SliderCase{300, 300, 300},
                                           SliderCase{300, 301, 300}, SliderCase{300, -1, 0},
                                           SliderCase{0.5f, 0.25f, 0.25f}, SliderCase{-10, 5, 0}, SliderCase{0, 1, 0},
                                           SliderCase{300, std::numeric_limits<float>::quiet_NaN(), 0},
                                           SliderCase{std::numeric_limits<float>::quiet_NaN(), 5, 0}));

TEST(Slider, LoweringTheMaximumPullsTheValueInAndRaisingItLeavesTheValue) {
    World world;
    Slider& s = world.CreateObject("Gauge").AddComponent<Slider>();
    s.SetMaxValue(300);
    s.SetValue(250);
    s.SetMaxValue(100);
    EXPECT_EQ(s.value(), 100);
    // The earlier 250 is not remembered: once pulled down to 100, the value stays there when there
    // is room again.
    s.SetMaxValue(500);
    EXPECT_EQ(s.value(), 100);
    s.SetMaxValue(-5);
    EXPECT_EQ(s.maxValue(), 0);
    EXPECT_EQ(s.value(), 0);
}

TEST(Slider, ListenersHearEachChangeWithTheNewValueOnly) {
    World world;
    Slider& s = world.CreateObject("Gauge").AddComponent<Slider>();
    Heard heard;
    s.onValueChanged.Add(heard.Binding("changed"));
    // Raises no event, because the value itself does not change.
    s.SetMaxValue(10);
    s.SetValue(4);
    s.SetValue(4);
    s.SetValue(12);    // clamped to 10
    s.SetValue(10);    // no change
    s.SetMaxValue(6);  // pulls the value in
    // Six calls give three events: 4, then 12 clamped to 10, then 6 when the maximum drops below
    // the value.
    EXPECT_EQ(heard.args, (std::vector<OpArg>{4.0f, 10.0f, 6.0f}));
}

struct FillCase {
    float set;
    float expected;
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, FillAmountStaysWithinZeroAndOne) {
    World world;
    Image& image = world.CreateObject("Fill").AddComponent<Image>();
    image.SetFillAmount(GetParam().set);
    EXPECT_EQ(image.fillAmount(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageFill,
                         ::testing::Values(FillCase{0.4f, 0.4f}, FillCase{0, 0}, FillCase{1, 1}, FillCase{1.5f, 1},
                                           FillCase{-0.2f, 0},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0}));

struct DropdownFixture : ::testing::Test {
    World world;
    // Members are initialised in the order they are declared, so the world has to stand above this
    // reference into it.
    Dropdown& list = world.CreateObject("Sky").AddComponent<Dropdown>();
    Heard heard;
    void SetUp() override {
        // The options are set before the binding is added, so whatever this call raises is not in
        // the record.
        list.SetOptions({"Day", "Dusk", "Night"});
        list.onValueChanged.Add(heard.Binding("ChangeSkybox"));
    }
};

TEST_F(DropdownFixture, ChangingTheSelectionCallsTheBindingOnceWithTheIndex) {
    list.SetValue(2);
    EXPECT_EQ(heard.args, (std::vector<OpArg>{2}));
    EXPECT_EQ(list.value(), 2);
    EXPECT_EQ(list.shownText(), "Night");
    list.SetValue(2);
    EXPECT_EQ(heard.args.size(), 1u);
}

TEST_F(DropdownFixture, AnIndexOutsideTheOptionsIsPulledIn) {
    list.SetValue(7);
    EXPECT_EQ(list.value(), 2);
    list.SetValue(-3);
    EXPECT_EQ(list.value(), 0);
    // The index is 0 already after -3 was pulled in, so this call adds nothing to the record.
    list.SetValue(0);
    EXPECT_EQ(heard.args, (std::vector<OpArg>{2, 0}));
}

TEST_F(DropdownFixture, FewerOptionsPullTheSelectionInAndSayWhatIsShown) {
    list.SetValue(2);
    list.SetOptions({"Day", "Dusk"});
    EXPECT_EQ(list.value(), 1);
    EXPECT_EQ(list.shownText(), "Dusk");
    // With no options left the index falls back to 0 and the shown text is empty. The step from 1
    // to 0 is still reported as a change.
    list.SetOptions({});
    EXPECT_EQ(list.value(), 0);
    EXPECT_EQ(list.shownText(), "");
    EXPECT_EQ(heard.args, (std::vector<OpArg>{2, 1, 0}));
}

struct ButtonFixture : ::testing::Test {
    World world;
    SceneObject& panel = world.CreateObject("Panel");
    // The button sits under a panel so that a test can hide it through its parent alone.
    Button& button = panel.AddChild(std::make_unique<SceneObject>("Start")).AddComponent<Button>();
    Heard heard;
    void SetUp() override {
        button.onClick.Add(heard.Binding("first"));
        button.onClick.Add(heard.Binding("second"));
        button.onClick.Add(heard.Binding("third"));
    }
};

TEST_F(ButtonFixture, AClickCallsEveryBindingInOrder) {
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"first", "second", "third"}));
}

// One obstacle is set at a time and lifted before the next, so each refusal has a single cause.
TEST_F(ButtonFixture, NoClickWhileHiddenDisabledOrNotInteractable) {
    panel.SetActive(false);  // hidden through its parent
    EXPECT_FALSE(button.Click());
    panel.SetActive(true);
    button.object().SetActive(false);
    EXPECT_FALSE(button.Click());
    button.object().SetActive(true);
    button.SetEnabled(false);
    EXPECT_FALSE(button.Click());
    button.SetEnabled(true);
    button.interactable = false;
    EXPECT_FALSE(button.Click());
    EXPECT_TRUE(heard.calls.empty());
    button.interactable = true;
    EXPECT_TRUE(button.Click());
    // Three calls are one click heard by three bindings; the refused clicks were dropped and not
    // saved up.
    EXPECT_EQ(heard.calls.size(), 3u);
}

}  // namespace
}  // namespace skid
