/*
 * Checks the per-frame input state directly, with the test in the role of the device. BeginFrame
 * opens a frame, the setters write into it and the getters are read before the next BeginFrame,
 * which drops down and up edges but keeps held keys, axes and the mouse position. Key names are
 * checked in both directions, and one test counts allocations while axes are read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include "platform/input/Input.h"

#include "AllocationCounter.h"

namespace skid {
namespace {

TEST(Keys, EveryKeyHasOneNameThatReadsBackToIt) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        // The cast needs the Key enumerators to run from 0 to kKeyCount - 1 without a gap.
        const Key key = static_cast<Key>(i);
        const std::string_view name = KeyName(key);
        ASSERT_FALSE(name.empty()) << "key " << i;
        // insert gives false in second for a name already in the set. With a shared name,
        // KeyFromName could lead back to one of the two keys at most.
        EXPECT_TRUE(seen.insert(name).second) << "two keys called " << name;
        EXPECT_EQ(KeyFromName(name), key) << name;
    }
}

TEST(Keys, NamesAreThoseOfInputScripts) {
    EXPECT_EQ(KeyFromName("Space"), Key::Space);
    EXPECT_EQ(KeyFromName("UpArrow"), Key::Up);
    EXPECT_EQ(KeyFromName("LeftArrow"), Key::Left);
    EXPECT_EQ(KeyFromName("H"), Key::H);
    EXPECT_EQ(KeyFromName("Alpha7"), Key::Alpha7);
    EXPECT_EQ(KeyFromName("F12"), Key::F12);
    EXPECT_EQ(KeyFromName("space"), std::nullopt);  // exact case
    // Up is the enumerator; scripts have to write UpArrow.
    EXPECT_EQ(KeyFromName("Up"), std::nullopt);
    EXPECT_EQ(KeyFromName(""), std::nullopt);
}

TEST(InputKeys, DownAndUpLastOnlyForTheFrameTheyHappenIn) {
    Input input;
    input.BeginFrame();
    input.SetKey(Key::Space, true);
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::W));

    input.BeginFrame();
    input.SetKey(Key::Space, true);  // still held: no new edge
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));

    input.BeginFrame();
    input.SetKey(Key::Space, false);
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));

    // No SetKey follows: BeginFrame alone ends the up edge.
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
}

// Both calls come after the same BeginFrame. Edges are kept apart from the held state, so
// GetKeyDown still sees the tap although GetKey is already false.
TEST(InputKeys, ATapWithinOneFrameReportsBothEdges) {
    Input input;
    input.BeginFrame();
    input.SetKey(Key::H, true);
    input.SetKey(Key::H, false);
    EXPECT_TRUE(input.GetKeyDown(Key::H));
    EXPECT_TRUE(input.GetKeyUp(Key::H));
    EXPECT_FALSE(input.GetKey(Key::H));
}

TEST(InputMouse, ButtonsHaveEdgesAndOutOfRangeButtonsAreNeverHeld) {
    Input input;
    input.BeginFrame();
    input.SetMouseButton(1, true);
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_FALSE(input.GetMouseButton(0));
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButtonDown(1));
    input.SetMouseButton(1, false);
    EXPECT_TRUE(input.GetMouseButtonUp(1));

    // Valid buttons are 0 to kMouseButtonCount - 1. These two calls lie just past either end and
    // have to be ignored, and reading such a button gives false.
    input.SetMouseButton(Input::kMouseButtonCount, true);
    input.SetMouseButton(-1, true);
    EXPECT_FALSE(input.GetMouseButton(Input::kMouseButtonCount));
    EXPECT_FALSE(input.GetMouseButton(-1));
    EXPECT_FALSE(input.GetMouseButtonDown(-1));

    input.SetMousePosition({12, 34});
    input.BeginFrame();
    EXPECT_EQ(input.mousePosition(), (Vector2{12, 34}));
}

TEST(InputAxes, UnknownAxesReadZeroAndSetOnesKeepTheirValueAcrossFrames) {
    Input input;
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    input.SetAxis("Horizontal", -0.75f);
    input.SetAxis("Vertical", 1);
    input.BeginFrame();
    input.SetAxis("Vertical", 0.5f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.75f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.5f);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    // A name that is only part of a longer text is looked up by its own letters.
    EXPECT_EQ(input.GetAxis(std::string_view("Vertical speed").substr(0, 8)), 0.5f);
    // Names have to match in full: Vert is a prefix of the axis set above and still reads zero.
    EXPECT_EQ(input.GetAxis(std::string_view("Vert")), 0.0f);
}

TEST(InputAxes, ReadingAnAxisAllocatesNothing) {
    Input input;
    // Longer than any short-string buffer, so building a std::string from it would allocate.
    const std::string name = "Accelerator pedal of the left foot";
    input.SetAxis(name, 0.25f);
    // Taken after SetAxis, which may allocate to store the name, so the reads alone are counted.
    const std::size_t before = gAllocations;
    float sum = 0;
    for (int i = 0; i < 100; ++i)
        sum += input.GetAxis(std::string_view(name)) + input.GetAxis("Nobody set this axis name");
    EXPECT_EQ(gAllocations, before);
    // 100 reads of 0.25 and 100 of zero make 25, which float holds exactly. It also shows that the
    // counted lookups did find the axis.
    EXPECT_EQ(sum, 25.0f);
}

// Something covers the game: axes and keys read as idle, the mouse still works, and what
// changed meanwhile is what counts once the cover goes.
TEST(InputBlocked, AxesAndKeysReadIdleWhileTheMouseStillServes) {
    Input input;
    input.SetAxis("Vertical", 1);
    input.SetKey(Key::Space, true);
    input.SetKey(Key::W, true);
    input.SetBlocked(true);
    input.BeginFrame();
    // The press is recorded even though the getters report the key as idle for now.
    input.SetKey(Key::H, true);
    input.SetMouseButton(0, true);
    input.SetMousePosition({10, 20});
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKeyDown(Key::H));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition().x, 10);
    input.SetKey(Key::W, false);  // let go under the cover

    input.SetBlocked(false);
    // H went down in the frame before this one, so once the block is lifted it reads as held but
    // without a down edge. The release of W, also made under the block, counts as well.
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Vertical"), 1);
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKey(Key::H));
    EXPECT_FALSE(input.GetKeyDown(Key::H)) << "its press was under the cover";
}

}  // namespace
}  // namespace skid
