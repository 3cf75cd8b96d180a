/*
 * Draws the world's UI elements, and the touch controls when shown, through ImGui draw lists, and
 * passes presses back to the elements. Each frame first settles which one element may take the
 * pointer, then walks the scene tree, drawing parents before children. ImGui supplies the hit
 * tests and the popup, while the look is drawn here. The screen size, branches and slider fills
 * are renewed on each Draw, but the aimed element lasts as long as the button is held.
 */
#include "platform/app/UiDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "platform/app/TouchControls.h"
#include "platform/app/UiFonts.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiOverlay.h"

namespace skid {

namespace {
// The game's palette.
constexpr Color kPanel = {0.08f, 0.09f, 0.12f, 0.82f};
constexpr Color kPanelHover = {0.16f, 0.18f, 0.24f, 0.9f};
constexpr Color kAccent = {1.0f, 0.56f, 0.08f, 1};
constexpr Color kEdge = {1, 1, 1, 0.35f};
constexpr Color kTrack = {0, 0, 0, 0.5f};
constexpr Color kShade = {0, 0, 0, 0.85f};
constexpr Color kDisabledText = {0.6f, 0.6f, 0.6f, 1};
// A panel 50 pixels high gets corners of 11 pixels.
constexpr float kRounding = 0.22f;  // share of a panel's height

// `alpha` scales the colour's own alpha rather than replacing it: kPanel's 0.82 drawn at 0.45 ends
// up at 0.369.
ImU32 ToU32(Color c, float alpha = 1) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a * alpha}); }
ImVec2 Min(Rect r) { return {r.x, r.y}; }
ImVec2 Max(Rect r) { return {r.x + r.width, r.y + r.height}; }
// Also keeps empty rectangles away from ImGui's InvisibleButton, which does not accept a zero
// size, and from divisions by the width.
bool Usable(Rect r) { return r.width >= 1 && r.height >= 1; }

// An invisible ImGui button over `r`: ImGui does the hit test, the caller the look.
bool HitArea(const void* id, Rect r, bool* hovered, bool* held) {
    ImGui::SetCursorScreenPos(Min(r));
    // The label is the same for every area, so the pushed address is what tells them apart. The
    // hovered and active queries below refer to the last item made, so no other item may come
    // between.
    ImGui::PushID(id);
    const bool clicked = ImGui::InvisibleButton("##hit", {r.width, r.height});
    ImGui::PopID();
    *hovered = ImGui::IsItemHovered();
    *held = ImGui::IsItemActive();
    return clicked;
}

// The window is only a canvas: it draws nothing of its own, cannot be moved, and a click on it
// does not raise it over other ImGui windows.
constexpr ImGuiWindowFlags kOverlayFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                           ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                           ImGuiWindowFlags_NoFocusOnAppearing;
}  // namespace

UiDrawer::UiDrawer(const UiFonts& fonts, TextureName textureName)
    : fonts_(fonts), textureName_(std::move(textureName)) {}

// Options stack downward from the caption's lower edge: with a caption at y 100 and 40 high,
// option 0 starts at 140 and option 2 at 220.
Rect UiDrawer::OptionRect(Rect caption, int index) {
    return {caption.x, caption.y + caption.height * static_cast<float>(index + 1), caption.width, caption.height};
}

void UiDrawer::Draw(World& world, Vector2 screen, const TouchControls* touch) {
    screen_ = screen;
    fills_.clear();
    // Must come before AimPointer, which hands the branches to the hit test; the same set then
    // limits what DrawObject draws.
    branches_ = UiBranches(world);
    AimPointer(world);
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({screen.x, screen.y});
    // Begin reads the padding, so it can be popped straight after without affecting later windows.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::Begin("##ui", nullptr, kOverlayFlags);
    ImGui::PopStyleVar();
    for (const auto& root : world.roots()) DrawObject(*root);
    if (touch && touch->shown()) DrawTouchControls(*touch);
    ImGui::End();
}

// The element under the pointer when no button is held, or where the press began (none under an
// advertisement or the consent form): only that one takes the press, and it keeps it while the button is held (a slider dragged off its bar).
void UiDrawer::AimPointer(const World& world) {
    const ImGuiIO& io = ImGui::GetIO();
    // On the frame of the press both flags are set, so the target is chosen anew; on later frames
    // of the hold only MouseDown is, and the old target stays.
    if (io.MouseDown[0] && !io.MouseClicked[0]) return;
    const auto* overlay = world.TryService<UiOverlay>();
    target_ = overlay && overlay->CoversScreen() ? nullptr
                                                 : UiHitTest::PressedAt(world, screen_, {io.MousePos.x, io.MousePos.y}, &branches_);
}

bool UiDrawer::Hit(const UIElement& element, Rect r, bool* hovered, bool* held) {
    *hovered = *held = false;
    // An element that is not the target never makes an ImGui button, so overlapping elements
    // cannot compete for a press. The target is compared by address only, and both flags stay
    // false for the others.
    return &element == target_ && HitArea(&element, r, hovered, held);
}

void UiDrawer::DrawObject(const SceneObject& object) {
    // Returning here skips the whole subtree, not just this object.
    if (!object.activeInHierarchy() || !branches_.count(&object)) return;
    // An object's components are drawn before its children, so children lie on top. This order
    // also lets a slider register its fill before the walk reaches the fill's own object.
    for (const auto& c : object.components())
        if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->isActiveAndEnabled() && !IsFill(*e)) DrawElement(*e);
    for (const auto& child : object.children()) DrawObject(*child);
}

bool UiDrawer::IsFill(const UIElement& element) const {
    return std::find(fills_.begin(), fills_.end(), &element) != fills_.end();
}

void UiDrawer::DrawElement(UIElement& e) {
    // Gives each element its own ID scope, so that the "##options" popups of two dropdowns stay
    // separate.
    ImGui::PushID(&e);
    if (auto* t = dynamic_cast<Text*>(&e)) DrawText(*t);
    else if (auto* i = dynamic_cast<Image*>(&e)) DrawImage(*i);
    else if (auto* r = dynamic_cast<RawImage*>(&e)) DrawRawImage(*r);
    else if (auto* b = dynamic_cast<Button*>(&e)) DrawButton(*b);
    else if (auto* d = dynamic_cast<Dropdown*>(&e)) DrawDropdown(*d);
    else if (auto* s = dynamic_cast<Slider*>(&e)) {
        // Only an Image on the slider's first child counts as its fill. It is listed so that it is
        // not drawn again as a plain image; when disabled it is passed as null and the slider uses
        // the accent colour.
        SceneObject* first = s->object().Child(0);
        Image* fill = first ? first->GetComponent<Image>() : nullptr;
        if (fill) fills_.push_back(fill);
        DrawSlider(*s, fill && fill->isActiveAndEnabled() ? fill : nullptr);
    }
    ImGui::PopID();
}

// Outlined in eight directions and shadowed below right, so that white text reads over a white
// sky and light text over lit windows too.
void UiDrawer::Label(ImDrawList* list, Rect r, float fontSize, const char* text, float alignX, ImU32 color) {
    ImFont* font = fonts_.Pick(fontSize);
    if (!font || !*text) return;
    const ImVec2 size = font->CalcTextSizeA(fontSize, FLT_MAX, 0, text);
    // `alignX` is the share of the spare width left of the text: 80 pixels of text in a 200 pixel
    // rectangle at 0.5 start 60 pixels in. Vertically it is centred.
    const ImVec2 at = {r.x + (r.width - size.x) * alignX, r.y + (r.height - size.y) * 0.5f};
    // The outline is one pixel up to font size 18 and grows from there, to two at 36.
    const float o = std::max(1.0f, fontSize / 18);
    // The shade takes on the text's alpha, so a faded label does not keep a full-strength outline.
    const ImU32 shade = ToU32(kShade, ImGui::ColorConvertU32ToFloat4(color).w);
    static constexpr float kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // Later calls paint over earlier ones: the shadow, then the outline, and the text itself last.
    list->AddText(font, fontSize, {at.x + 2 * o, at.y + 2 * o}, shade, text);
    for (auto& d : kAround) list->AddText(font, fontSize, {at.x + d[0] * o, at.y + d[1] * o}, shade, text);
    list->AddText(font, fontSize, at, color, text);
}

void UiDrawer::DrawText(const Text& t) {
    // Indexed by the alignment's number, so the entries must keep the order of that enum's values.
    static constexpr float kAlign[] = {0, 0.5f, 1};
    Label(ImGui::GetWindowDrawList(), t.ScreenRect(screen_), t.ScreenFontSize(screen_), t.text.c_str(),
          kAlign[static_cast<int>(t.alignment)], ToU32(t.color));
}

void UiDrawer::DrawImage(const Image& image) {
    Rect r = image.ScreenRect(screen_);
    // Shrinks from the right, the left edge staying put: a 200 pixel bar at 0.25 is 50 wide. At 0
    // the check below skips it.
    r.width *= image.fillAmount();
    if (Usable(r)) ImGui::GetWindowDrawList()->AddRectFilled(Min(r), Max(r), ToU32(image.color));
}

// Render textures hold their rows bottom up.
void UiDrawer::DrawRawImage(const RawImage& image) {
    const Rect r = image.ScreenRect(screen_);
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Zero stands for no texture, whether the image has none, no lookup was given or the lookup
    // returned 0; a plain rectangle in the image's colour is drawn then.
    const unsigned name = image.texture && textureName_ ? textureName_(*image.texture) : 0;
    if (name == 0) list->AddRectFilled(Min(r), Max(r), ToU32(image.color));
    else list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(name)), Min(r), Max(r), {0, 1}, {1, 0},
                        ToU32(image.color));
    list->AddRect(Min(r), Max(r), ToU32(kEdge), 0, 0, std::max(1.0f, UIElement::Scale(screen_) * 2));
}

void UiDrawer::DrawSlider(Slider& slider, const Image* fill) {
    const Rect r = slider.ScreenRect(screen_);
    if (!Usable(r)) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float rounding = r.height * 0.5f;
    // A maximum of 0 gives an empty bar instead of a division by zero.
    const float share = slider.maxValue() > 0 ? slider.value() / slider.maxValue() : 0;
    list->AddRectFilled(Min(r), Max(r), ToU32(kTrack), rounding);
    // The fill image lends only its colour; its own rectangle and fill amount are not used here.
    if (share > 0) list->AddRectFilled(Min(r), {r.x + r.width * share, r.y + r.height}, ToU32(fill ? fill->color : kAccent), rounding);
    // A slider that is not interactable shows its bar without a knob and takes no input.
    if (!slider.interactable) return;
    bool hovered = false, held = false;
    Hit(slider, r, &hovered, &held);
    // The pointer's place along the bar sets the value: with the bar at x 100, 200 wide and a
    // maximum of 10, a pointer at 150 gives 2.5. Clamping lets a drag beyond either end stop at 0
    // or the maximum.
    if (held) slider.Drag(Clamp01((ImGui::GetIO().MousePos.x - r.x) / r.width) * slider.maxValue());
    // This is a radius, so the knob stands out above and below the bar, while the area that takes
    // the press remains the bar's rectangle.
    const float knob = r.height * (hovered || held ? 0.8f : 0.7f);
    list->AddCircleFilled({r.x + r.width * share, r.y + r.height * 0.5f}, knob, ToU32(Color::White()));
}

void UiDrawer::DrawPanel(ImDrawList* list, Rect r, float fontSize, const char* label, bool hovered, bool held, bool enabled) {
    const float rounding = r.height * kRounding;
    // Disabled outranks held, and held outranks hovered.
    const Color fill = !enabled ? kPanel : held ? kAccent : hovered ? kPanelHover : kPanel;
    list->AddRectFilled(Min(r), Max(r), ToU32(fill, enabled ? 1 : 0.6f), rounding);
    list->AddRect(Min(r), Max(r), ToU32(held ? Color::White() : kEdge), rounding, 0, std::max(1.0f, r.height / 24));
    Label(list, r, fontSize, label, 0.5f, ToU32(enabled ? Color::White() : kDisabledText));
}

void UiDrawer::DrawButton(Button& button) {
    const Rect r = button.ScreenRect(screen_);
    if (!Usable(r)) return;
    bool hovered = false, held = false;
    // ImGui reports the click when the button is released over the area, not when it goes down, so
    // sliding off before letting go cancels it.
    if (Hit(button, r, &hovered, &held)) button.Click();
    DrawPanel(ImGui::GetWindowDrawList(), r, button.ScreenFontSize(screen_), button.label.c_str(), hovered, held,
              button.interactable);
}

void UiDrawer::DrawDropdown(Dropdown& dropdown) {
    const Rect r = dropdown.ScreenRect(screen_);
    if (!Usable(r)) return;
    bool hovered = false, held = false;
    // OpenPopup and the later BeginPopup must run under the same ID scope, the one DrawElement
    // pushed, or the list would not open.
    if (Hit(dropdown, r, &hovered, &held)) ImGui::OpenPopup("##options");
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float fontSize = dropdown.ScreenFontSize(screen_);
    DrawPanel(list, r, fontSize, dropdown.shownText().c_str(), hovered, held, true);
    // The arrow is centred half a caption height from the right edge: for a height of 40, 20
    // pixels in, with a half-width of 7.2.
    const float a = r.height * 0.18f, cx = r.x + r.width - r.height * 0.5f, cy = r.y + r.height * 0.5f;
    list->AddTriangleFilled({cx - a, cy - a * 0.5f}, {cx + a, cy - a * 0.5f}, {cx, cy + a * 0.7f}, ToU32(Color::White()));
    DrawDropdownList(dropdown, r, fontSize);
}

void UiDrawer::DrawDropdownList(Dropdown& dropdown, Rect caption, float fontSize) {
    const int count = static_cast<int>(dropdown.options().size());
    ImGui::SetNextWindowPos({caption.x, caption.y + caption.height});
    // One caption height per option, to match OptionRect: five options under a 40 pixel caption
    // need 200.
    ImGui::SetNextWindowSize({caption.width, caption.height * static_cast<float>(count)});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ToU32(kPanel));
    const bool open = ImGui::BeginPopup("##options", ImGuiWindowFlags_NoDecoration);
    // Popped before the early return, so the style stacks stay balanced whether or not the list is
    // open. EndPopup, by contrast, belongs only to a popup that did open.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (!open) return;
    // Inside the popup this is the popup's own list, which lies above the elements drawn in the
    // main window.
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (int i = 0; i < count; ++i) {
        const Rect row = OptionRect(caption, i);
        bool hovered = false, held = false;
        // Rows call HitArea directly, since they are not UI elements and can never be the aimed
        // target. The address of each option's string serves as its ID.
        if (HitArea(&dropdown.options()[i], row, &hovered, &held)) {
            dropdown.Pick(i);
            ImGui::CloseCurrentPopup();
        }
        // The chosen row keeps the accent colour even while hovered.
        if (hovered || i == dropdown.value()) list->AddRectFilled(Min(row), Max(row), ToU32(i == dropdown.value() ? kAccent : kPanelHover));
        Label(list, row, fontSize, dropdown.options()[i].c_str(), 0.5f, ToU32(Color::White()));
    }
    ImGui::EndPopup();
}

void UiDrawer::DrawTouchControls(const TouchControls& touch) {
    // Indexed by TouchControl's number, so a control added to that enum needs its label at the
    // same place here.
    static constexpr const char* kLabels[] = {"<", ">", "HB", "BRAKE", "GAS", "RESET"};
    // The foreground list is drawn over every ImGui window. No hit areas are made here: what is
    // held comes from the touch controls' own pointers.
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const float s = UIElement::Scale(screen_);
    for (int i = 0; i < TouchControls::kCount; ++i) {
        const auto control = static_cast<TouchControl>(i);
        const Rect r = touch.ControlRect(control);
        const bool held = touch.Held(control);
        const float rounding = r.height * kRounding;
        list->AddRectFilled(Min(r), Max(r), ToU32(held ? kAccent : kPanel, held ? 0.85f : 0.45f), rounding);
        list->AddRect(Min(r), Max(r), ToU32(kEdge), rounding, 0, std::max(1.0f, 2 * s));
        // The first two controls are the steering arrows, whose single characters get the larger
        // size.
        Label(list, r, (i < 2 ? 64 : 28) * s, kLabels[i], 0.5f, ToU32(Color::White(), 0.9f));
    }
}

}  // namespace skid
