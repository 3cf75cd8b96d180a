// Every caption of the menu and the garage, panels not yet open among them, fits inside its own
// box in the game's font on the screens a player has: no label runs over a button's edge, no
// line spills out of its panel.

#include <gtest/gtest.h>

#include <imgui.h>

#include <cfloat>
#include <string>
#include <vector>

#include "frontend/FrontEndRig.h"
#include "platform/app/UiFonts.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

const Vector2 kScreens[] = {{1280, 720}, {1920, 1080}, {1280, 800}};

struct Caption {
    std::string path;
    const UIElement* element;
    std::string text;
    float margin;  // pixels kept free on each side, at the reference height
};

class LabelFit : public FrontEndTest {
protected:
    LabelFit() {
        context_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        EXPECT_TRUE(fonts_.Load());
    }
    ~LabelFit() override { ImGui::DestroyContext(context_); }

    // As the UI draws it: the picked font at the element's screen size, outlined on both sides.
    float Width(const std::string& text, float fontSize) const {
        const float outline = std::max(1.0f, fontSize / 18);
        return fonts_.Pick(fontSize)->CalcTextSizeA(fontSize, FLT_MAX, 0, text.c_str()).x + 2 * outline;
    }

    void Collect(const SceneObject& object, const std::string& path, std::vector<Caption>& out) const {
        const std::string here = path.empty() ? object.name() : path + "/" + object.name();
        if (auto* t = object.GetComponent<Text>()) out.push_back({here, t, t->text, 0});
        if (auto* b = object.GetComponent<Button>()) out.push_back({here, b, b->label, 6});
        if (auto* d = object.GetComponent<Dropdown>())
            for (const std::string& option : d->options()) out.push_back({here, d, option, 6});
        for (const auto& child : object.children()) Collect(*child, here, out);
    }

    void ExpectEveryCaptionFits(const std::string& scene) {
        ASSERT_TRUE(LoadScene(scene));
        std::vector<Caption> captions;
        for (const auto& root : world.roots()) Collect(*root, "", captions);
        ASSERT_GT(captions.size(), 10u);
        for (Vector2 screen : kScreens)
            for (const Caption& c : captions) {
                if (c.text.empty()) continue;
                const float room = c.element->ScreenRect(screen).width - 2 * c.margin * UIElement::Scale(screen);
                EXPECT_LE(Width(c.text, c.element->ScreenFontSize(screen)), room)
                    << scene << ": \"" << c.text << "\" of " << c.path << " on " << screen.x << "x" << screen.y;
            }
    }

    ImGuiContext* context_ = nullptr;
    UiFonts fonts_;
};

TEST_F(LabelFit, EveryMenuCaptionFitsItsBox) { ExpectEveryCaptionFits("menu"); }

TEST_F(LabelFit, EveryGarageCaptionFitsItsBoxTheLockedButtonsAndTheUnlockOfferToo) {
    ExpectEveryCaptionFits("Garage");
}

}  // namespace
}  // namespace skid
