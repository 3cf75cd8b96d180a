/*
 * Checks where UI elements land on screens of different sizes, and which points count as inside a
 * rectangle. Sizes and offsets are given for a screen 720 high and scaled by the real height,
 * while anchors use the real width. An element is placed within its nearest parent element, or
 * within the screen if it has none.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace skid {

// This has to stand in the namespace of Rect itself, where GoogleTest finds it by
// argument-dependent lookup; in the unnamed namespace below it would be missed.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

constexpr Vector2 kReference = {1280, 720};
constexpr Vector2 kFullHd = {1920, 1080};
constexpr Vector2 kWide = {2560, 1080};  // wider than the reference: anchors follow the real width

struct AnchorCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    const char* what;
    UIAnchor anchor;
    Vector2 position;
    Vector2 size;
    Vector2 screen;
    Rect expected;
};

class AnchorLayout : public ::testing::TestWithParam<AnchorCase> {};

// At 1080 the scale is 1080 / 720 = 1.5. For TopRight1080 the size becomes 300 by 150 and the
// offset -15, so x = 1920 - 300 - 15 = 1605; on the wide screen it is 2560 - 300 - 15 = 2245. With
// Stretch the size is added to that of the surroundings, so -20 gives 1920 - 30 = 1890.
TEST_P(AnchorLayout, PlacesTheElementFromItsAnchorScaledByScreenHeight) {
    World world;
    Image& e = world.CreateObject("E").AddComponent<Image>();
    e.anchor = GetParam().anchor;
    e.position = GetParam().position;
    e.size = GetParam().size;
    EXPECT_EQ(e.ScreenRect(GetParam().screen), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Anchors, AnchorLayout, ::testing::Values(
    AnchorCase{"TopLeft720", UIAnchor::TopLeft, {10, 20}, {200, 100}, kReference, {10, 20, 200, 100}},
    AnchorCase{"TopLeft1080", UIAnchor::TopLeft, {10, 20}, {200, 100}, kFullHd, {15, 30, 300, 150}},
    AnchorCase{"TopRight720", UIAnchor::TopRight, {-10, 20}, {200, 100}, kReference, {1070, 20, 200, 100}},
    AnchorCase{"TopRight1080", UIAnchor::TopRight, {-10, 20}, {200, 100}, kFullHd, {1605, 30, 300, 150}},
    AnchorCase{"TopRightWide", UIAnchor::TopRight, {-10, 20}, {200, 100}, kWide, {2245, 30, 300, 150}},
    AnchorCase{"Center720", UIAnchor::Center, {0, 0}, {200, 100}, kReference, {540, 310, 200, 100}},
    AnchorCase{"Center1080", UIAnchor::Center, {0, 0}, {200, 100}, kFullHd, {810, 465, 300, 150}},
    AnchorCase{"Left720", UIAnchor::Left, {30, 0}, {200, 100}, kReference, {30, 310, 200, 100}},
    AnchorCase{"Bottom720", UIAnchor::Bottom, {0, -40}, {200, 100}, kReference, {540, 580, 200, 100}},
    AnchorCase{"Bottom1080", UIAnchor::Bottom, {0, -40}, {200, 100}, kFullHd, {810, 870, 300, 150}},
    AnchorCase{"BottomRight720", UIAnchor::BottomRight, {-10, -10}, {200, 100}, kReference, {1070, 610, 200, 100}},
    AnchorCase{"BottomRight1080", UIAnchor::BottomRight, {-10, -10}, {200, 100}, kFullHd, {1605, 915, 300, 150}},
    AnchorCase{"Stretch720", UIAnchor::Stretch, {10, 10}, {-20, -20}, kReference, {10, 10, 1260, 700}},
    AnchorCase{"Stretch1080", UIAnchor::Stretch, {10, 10}, {-20, -20}, kFullHd, {15, 15, 1890, 1050}}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

TEST(NestedLayout, ChildrenAreLaidOutInsideTheNearestParentElement) {
    World world;
    auto panelObject = std::make_unique<SceneObject>("Panel");
    Image& panel = panelObject->AddComponent<Image>();
    panel.anchor = UIAnchor::BottomRight;
    panel.position = {-20, -20};
    panel.size = {400, 200};
    // An object without an element in between does not move its children.
    SceneObject& group = panelObject->AddChild(std::make_unique<SceneObject>("Group"));
    Text& label = group.AddChild(std::make_unique<SceneObject>("Label")).AddComponent<Text>();
    label.anchor = UIAnchor::TopLeft;
    label.position = {10, 10};
    label.size = {100, 50};
    Image& fill = panelObject->AddChild(std::make_unique<SceneObject>("Fill")).AddComponent<Image>();
    fill.anchor = UIAnchor::Stretch;
    // With Stretch a size of zero means no difference from the parent, so this element covers the
    // whole panel.
    fill.size = {0, 0};
    // Only the owning pointer moves here; the objects stay where they are, so the references taken
    // above remain valid.
    world.Adopt(std::move(panelObject));

    EXPECT_EQ(label.ParentElement(), &panel);
    EXPECT_EQ(panel.ParentElement(), nullptr);
    // From the bottom right corner: 1280 - 400 - 20 = 860 and 720 - 200 - 20 = 500.
    EXPECT_EQ(panel.ScreenRect(kReference), (Rect{860, 500, 400, 200}));
    EXPECT_EQ(label.ScreenRect(kReference), (Rect{870, 510, 100, 50}));
    EXPECT_EQ(fill.ScreenRect(kReference), panel.ScreenRect(kReference));
    // The panel now starts at 1920 - 600 - 30 = 1290 and 1080 - 300 - 30 = 750, and the label's
    // own offset of 10 grows to 15.
    EXPECT_EQ(label.ScreenRect(kFullHd), (Rect{1305, 765, 150, 75}));
    EXPECT_EQ(label.ScreenFontSize(kFullHd), label.fontSize * 1.5f);
}

// With the far edges left out, two rectangles that share an edge never both claim a point on it.
// Here x runs from 10 up to but not including 110, and y from 20 up to but not including 70.
TEST(RectHitTest, TopAndLeftEdgesAreInsideBottomAndRightAreNot) {
    const Rect r{10, 20, 100, 50};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({109.5f, 69.5f}));
    EXPECT_FALSE(r.Contains({110, 40}));
    EXPECT_FALSE(r.Contains({50, 70}));
    EXPECT_FALSE(r.Contains({9.9f, 40}));
}

}  // namespace
}  // namespace skid
