// A player's mouse on the drawn UI, recorded: presses that made an element act are kept as that
// action by path, so the recording replays in runs with and without a drawn UI alike.

#include <gtest/gtest.h>

#include <imgui.h>

#include "platform/app/UiDrawer.h"
#include "platform/app/UiFonts.h"
#include "platform/core/World.h"
#include "platform/input/InputRecorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"

namespace skid {
namespace {

constexpr Vector2 kScreen = {1280, 720};
constexpr double kStep = 1.0 / 60.0;

// The UI at the rendering step, fed from Input's mouse as an offscreen run feeds it.
class DrawnUi : public WorldSystem {
public:
    explicit DrawnUi(const Input& input) : input_(input) {
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().IniFilename = nullptr;
        fonts_.Load();
    }
    ~DrawnUi() override { ImGui::DestroyContext(context_); }
    void Render(World& world) override {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {kScreen.x, kScreen.y};
        io.DeltaTime = static_cast<float>(kStep);
        io.MousePos = {input_.mousePosition().x, input_.mousePosition().y};
        io.MouseDown[0] = input_.GetMouseButton(0);
        ImGui::NewFrame();
        drawer_.Draw(world, kScreen, nullptr);
        ImGui::Render();
    }

private:
    const Input& input_;
    ImGuiContext* context_ = ImGui::CreateContext();
    UiFonts fonts_;
    UiDrawer drawer_{fonts_, nullptr};
};

struct UiRecording : ::testing::Test {
    Input input;
    World world;
    InputRecorder recorder{input};
    DrawnUi ui{input};
    int clicks = 0;

    UiRecording() {
        world.AddSystem(recorder);
        world.AddSystem(ui);
        world.Provide<UiActionListener>(recorder);
        SceneObject& canvas = world.CreateObject("Canvas");
        Place<Button>(canvas, "Start", {100, 100}).onClick.Add([this](const OpArg&) { ++clicks; });
        Place<Dropdown>(canvas, "Sky", {500, 100}).SetOptions({"Day", "Dusk", "Night"});
        Place<Slider>(canvas, "Volume", {100, 400}).SetMaxValue(10);
    }
    template <class T>
    T& Place(SceneObject& parent, const char* name, Vector2 at) {
        SceneObject& o = parent.AddChild(std::make_unique<SceneObject>(name));
        T& e = o.AddComponent<T>();
        e.anchor = UIAnchor::TopLeft;
        e.position = at;
        e.size = {300, 60};
        return e;
    }
    // The player's hand: where the pointer is and whether the left button is down, for a few frames.
    void Hold(Vector2 at, bool down, int frames = 2) {
        for (int i = 0; i < frames; ++i) {
            input.BeginFrame();
            input.SetMousePosition(at);
            input.SetMouseButton(0, down);
            world.Frame(kStep);
        }
    }
    void Click(Vector2 at) {
        Hold(at, false);
        Hold(at, true);
        Hold(at, false);
    }
    int MouseHolds() const {
        int n = 0;
        for (const InputScriptEvent& e : recorder.events()) n += e.mouseHold.has_value();
        return n;
    }
};

TEST_F(UiRecording, AClickOnADrawnButtonIsRecordedAsTheClickAlone) {
    Click({250, 130});
    EXPECT_EQ(clicks, 1);
    int recorded = 0;
    for (const InputScriptEvent& e : recorder.events())
        if (e.click) recorded += *e.click == "Canvas/Start";
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(MouseHolds(), 0);
    Click({900, 600});  // on nothing: an ordinary press and release
    EXPECT_EQ(MouseHolds(), 2);
}

TEST_F(UiRecording, APickAndADragAreRecordedByPathWithTheirValues) {
    const Rect caption = world.Find("Canvas/Sky")->GetComponent<Dropdown>()->ScreenRect(kScreen);
    Click(caption.center());  // opens the list: no element acted, the press stays
    Click(UiDrawer::OptionRect(caption, 2).center());
    Hold({110, 430}, false);
    Hold({110, 430}, true);
    Hold({325, 430}, true);
    Hold({325, 430}, false);
    std::optional<InputScriptPick> pick;
    std::optional<InputScriptSlide> slide;
    for (const InputScriptEvent& e : recorder.events()) {
        if (e.pick) pick = e.pick;
        if (e.slide) slide = e.slide;
    }
    ASSERT_TRUE(pick && slide);
    EXPECT_EQ(pick->path, "Canvas/Sky");
    EXPECT_EQ(pick->index, 2);
    EXPECT_EQ(slide->path, "Canvas/Volume");
    EXPECT_NEAR(slide->value, 7.5f, 0.01f);
    EXPECT_EQ(slide->value, world.Find("Canvas/Volume")->GetComponent<Slider>()->value());
    EXPECT_EQ(MouseHolds(), 2);  // only the press that opened the list
}

}  // namespace
}  // namespace skid
