#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/app/UiDrawer.h"
#include "platform/app/UiFonts.h"
#include "platform/core/World.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

constexpr Vector2 kScreen = {1280, 720};
constexpr unsigned kMinimapName = 42;

// An ImGui frame loop with no graphics backend: the mouse is set by hand, the draw lists are
// read back instead of drawn.
class UiFrames : public ::testing::Test {
protected:
    UiFrames() {
        // ImGui calls act on a global current context, so this one must be made current before the
        // IO settings are touched or the fonts are loaded.
        ImGui::SetCurrentContext(context_);
        // Without a file name ImGui neither reads nor writes its settings file, so no window state
        // carries over between runs.
        ImGui::GetIO().IniFilename = nullptr;
        fonts_.Load();
    }
    ~UiFrames() override { ImGui::DestroyContext(context_); }

    void Frame(Vector2 mouse, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {kScreen.x, kScreen.y};
        io.DeltaTime = 1.0f / 60;
        io.MousePos = {mouse.x, mouse.y};
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        drawer_.Draw(world, kScreen, nullptr);
        // Completes the draw data that TexturesDrawn and RightmostOf read; it stays valid until
        // the next NewFrame.
        ImGui::Render();
    }
    // Moves there, presses and lets go, with an idle frame first so the UI knows its windows.
    void Click(Vector2 at) {
        Frame(at, false);
        Frame(at, true);
        Frame(at, false);
    }
    // Pressed at `from`, let go at `to`.
    void Drag(Vector2 from, Vector2 to) {
        Frame(from, false);
        Frame(from, true);
        // Moves with the button still down before letting go, so a slider sees the new position as
        // part of the drag.
        Frame(to, true);
        Frame(to, false);
    }
    template <class T>
    T& Add(const char* name, Vector2 position, Vector2 size) {
        T& e = world.CreateObject(name).AddComponent<T>();
        // With this anchor, positions are plain screen coordinates: a button at {100, 100} sized
        // {300, 90} has its centre at {250, 145}.
        e.anchor = UIAnchor::TopLeft;
        e.position = position;
        e.size = size;
        return e;
    }
    // Gives one entry per draw command, repeats included, so counting an id tells how many
    // commands use that texture.
    std::vector<ImTextureID> TexturesDrawn() const {
        std::vector<ImTextureID> ids;
        ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; i < data->CmdListsCount; ++i)
            for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) ids.push_back(cmd.TextureId);
        return ids;
    }
    // Rightmost vertex of this colour, or -1.
    float RightmostOf(Color c) const {
        // Vertices are matched on the exact packed colour, so a test has to give its element a
        // colour that nothing else on screen uses.
        const ImU32 col = ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a});
        float right = -1;
        ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; i < data->CmdListsCount; ++i)
            for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
                if (v.col == col) right = std::max(right, v.pos.x);
        return right;
    }

    World world;

private:
    ImGuiContext* context_ = ImGui::CreateContext();
    UiFonts fonts_;
    // The lookup yields 0 until the texture has been created, which is how the raw image test
    // tells "no pixels yet" from "ready".
    UiDrawer drawer_{fonts_, [](const RenderTexture& t) { return t.IsCreated() ? kMinimapName : 0u; }};
};

// Bullets, dashes and ellipses (General Punctuation) as well as Latin: none shows as "?".
TEST(UiFontGlyphs, EverySizeHasTheLatinAndGeneralPunctuationGlyphsTheScenesUse) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    UiFonts fonts;
    ASSERT_TRUE(fonts.Load());
    // The code points are an accented e, an en dash, a bullet and an ellipsis. The lookup without
    // fallback returns null for a missing glyph, where the ordinary one would hide the gap behind
    // a substitute.
    for (float size : UiFonts::kSizes)
        for (ImWchar c : {ImWchar{'A'}, ImWchar{0xE9}, ImWchar{0x2013}, ImWchar{0x2022}, ImWchar{0x2026}})
            EXPECT_NE(fonts.Pick(size)->FindGlyphNoFallback(c), nullptr) << "U+" << std::hex << c << " at " << size;
    ImGui::DestroyContext(context);
}

TEST_F(UiFrames, AButtonCallsItsBindingsOncePerClickOnIt) {
    Button& b = Add<Button>("Play", {100, 100}, {300, 90});
    int clicks = 0;
    b.onClick.Add([&](const OpArg&) { ++clicks; });
    Click({250, 145});
    EXPECT_EQ(clicks, 1);
    Click({50, 50});  // beside it
    Drag({250, 145}, {600, 400});  // pressed on it, let go elsewhere
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFrames, ButtonsThatCannotBeUsedAreNotClicked) {
    Button& off = Add<Button>("Locked", {100, 100}, {300, 90});
    off.interactable = false;
    Button& hidden = Add<Button>("Hidden", {100, 300}, {300, 90});
    hidden.object().SetActive(false);
    int clicks = 0;
    off.onClick.Add([&](const OpArg&) { ++clicks; });
    hidden.onClick.Add([&](const OpArg&) { ++clicks; });
    Click({250, 145});
    // The centre of the inactive button, which would take the click if it were still drawn.
    Click({250, 345});
    EXPECT_EQ(clicks, 0);
}

// The topmost element under the pointer takes the press: a panel or a full-screen image drawn over
// a button keeps the press from it, a button's own icon passes it to the button, text lets it
// through, and a press that began on a slider keeps dragging it off its bar.
TEST_F(UiFrames, OnlyTheTopmostElementUnderThePointerTakesThePress) {
    struct Case {
        const char* name;
        const char* over;  // what lies over the button: "" nothing, "panel", "screen", "icon", "text", "hidden panel"
        int clicks;
    };
    const Case cases[] = {
        {"alone", "", 1},   {"under a panel", "panel", 0}, {"under a full-screen image", "screen", 0},
        {"its icon", "icon", 1}, {"under text", "text", 1}, {"under a hidden panel", "hidden panel", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& root : world.roots()) root->SetActive(false);
        Button& b = Add<Button>("Next", {100, 100}, {300, 90});
        int clicks = 0;
        b.onClick.Add([&](const OpArg&) { ++clicks; });
        const std::string over = c.over;
        if (over == "panel" || over == "hidden panel") {
            Add<Image>("Panel", {50, 50}, {500, 300}).object().SetActive(over == "panel");
        } else if (over == "screen") {
            Image& cover = Add<Image>("Loading", {0, 0}, {0, 0});
            cover.anchor = UIAnchor::Stretch;
        } else if (over == "icon") {
            SceneObject& icon = world.CreateObject("Icon");
            icon.SetParent(&b.object());
            icon.AddComponent<Image>().anchor = UIAnchor::Stretch;
        } else if (over == "text") {
            Add<Text>("Caption", {100, 100}, {300, 90});
        }
        Click({250, 145});
        EXPECT_EQ(clicks, c.clicks);
    }
    Slider& s = Add<Slider>("Volume", {100, 500}, {400, 40});
    s.SetMaxValue(10);
    Add<Button>("Below", {100, 560}, {400, 60});
    Drag({110, 520}, {300, 590});  // down on the bar, dragged onto the button below it
    EXPECT_NEAR(s.value(), 5.0f, 0.01f);
}

TEST_F(UiFrames, ButtonsFollowTheWindowSize) {
    Button& b = Add<Button>("Corner", {0, 0}, {100, 50});
    b.anchor = UIAnchor::BottomRight;
    int clicks = 0;
    b.onClick.Add([&](const OpArg&) { ++clicks; });
    // A 100 by 50 button in this corner covers x 1180 to 1280 and y 670 to 720, so the click lands
    // on its centre.
    Click({1280 - 50, 720 - 25});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFrames, ADropDownOpensAndTheChosenOptionBecomesItsValue) {
    Dropdown& d = Add<Dropdown>("Sky", {400, 100}, {300, 60});
    d.SetOptions({"Day", "Dusk", "Night"});
    std::vector<int> heard;
    d.onValueChanged.Add([&](const OpArg& a) { heard.push_back(std::get<int>(a)); });
    const Rect caption = d.ScreenRect(kScreen);
    Click(UiDrawer::OptionRect(caption, 2).center());  // closed: the list is not there
    EXPECT_EQ(d.value(), 0);
    Click(caption.center());
    // One more idle frame with the list open before an option is clicked.
    Frame(caption.center(), false);
    Click(UiDrawer::OptionRect(caption, 2).center());
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(d.shownText(), "Night");
    // A single notification: neither the click on the closed list nor opening it may report a
    // change.
    EXPECT_EQ(heard, std::vector<int>{2});
    Click(UiDrawer::OptionRect(caption, 1).center());  // closed again after the choice
    EXPECT_EQ(d.value(), 2);
}

TEST_F(UiFrames, AnInteractableSliderFollowsTheDrag) {
    Slider& s = Add<Slider>("Volume", {100, 300}, {400, 40});
    s.SetMaxValue(10);
    Drag({110, 320}, {400, 320});
    // The track starts at x = 100 and is 400 wide, so letting go at x = 400 gives 300 / 400 = 0.75
    // of the maximum of 10.
    EXPECT_NEAR(s.value(), 7.5f, 0.01f);
    Slider& gauge = Add<Slider>("Gauge", {100, 400}, {400, 40});
    gauge.interactable = false;
    Drag({110, 420}, {400, 420});
    EXPECT_EQ(gauge.value(), 0);
}

TEST_F(UiFrames, ASlidersFillImageIsDrawnOnlyAsFarAsTheValue) {
    Slider& s = Add<Slider>("Heat", {100, 300}, {400, 40});
    s.interactable = false;
    s.SetMaxValue(300);
    s.SetValue(75);
    SceneObject& fillObject = world.CreateObject("Fill");
    fillObject.SetParent(&s.object());
    Image& fill = fillObject.AddComponent<Image>();
    // Stretch with zero size makes the fill take the slider's whole rectangle, so any shortening
    // comes from the value: 75 / 300 = 0.25 puts the right edge at x = 200.
    fill.anchor = UIAnchor::Stretch;
    fill.size = {0, 0};
    fill.color = {0.1f, 0.9f, 0.2f, 1};
    Frame({0, 0}, false);
    EXPECT_NEAR(RightmostOf(fill.color), 100 + 400 * 0.25f, 1);  // within the edge smoothing
}

TEST_F(UiFrames, AFilledImageIsCutAtItsFillAmount) {
    Image& i = Add<Image>("StartUp", {100, 100}, {200, 20});
    i.color = {0.3f, 0.7f, 1, 1};
    i.SetFillAmount(0.5f);
    Frame({0, 0}, false);
    // Half of a 200 wide image that starts at x = 100 ends at 200; uncut it would reach 300.
    EXPECT_NEAR(RightmostOf(i.color), 200, 1);
}

TEST_F(UiFrames, ARawImageShowsItsRenderTextureOnceItHasPixels) {
    RawImage& map = Add<RawImage>("Minimap", {1000, 20}, {256, 256});
    map.texture = std::make_shared<RenderTexture>(256, 256);
    // Widened to pointer size first, as the drawer's texture name is a plain integer and
    // ImTextureID an opaque handle.
    const auto minimap = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(kMinimapName));
    Frame({0, 0}, false);
    const auto before = TexturesDrawn();
    EXPECT_EQ(std::count(before.begin(), before.end(), minimap), 0);
    map.texture->Create();
    Frame({0, 0}, false);
    const auto drawn = TexturesDrawn();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), minimap), 1);
}

}  // namespace
}  // namespace skid
