#pragma once
// Draws every shown UI element of the world with Dear ImGui, children over their parents, in
// the game's look: the game's font, text with a dark outline that reads over any background,
// large rounded buttons and drop-downs for fingers. Buttons call their bindings when clicked,
// drop-downs change their value, interactable sliders follow a drag; only the element a press
// lands on takes it (UiHitTest), so nothing under a panel is pressed through it. A slider's fill is the
// Image on its first child object, drawn as far as the value goes. Call inside an ImGui
// frame; the backends that put it on screen belong to UiLayer.

#include <functional>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

struct ImDrawList;

namespace skid {

class Button;
class Dropdown;
class Image;
class RawImage;
class RenderTexture;
class SceneObject;
class Slider;
class Text;
class TouchControls;
class UIElement;
class UiFonts;
class World;

class UiDrawer {
public:
    // The graphics device's name of a texture that has pixels, 0 for none.
    using TextureName = std::function<unsigned(const RenderTexture&)>;

    UiDrawer(const UiFonts& fonts, TextureName textureName);

    // `touch`: the on-screen driving controls, drawn on top while shown; may be null.
    void Draw(World& world, Vector2 screen, const TouchControls* touch);

    // Where option `index` of an open drop-down list lies, below its caption.
    static Rect OptionRect(Rect caption, int index);

private:
    void AimPointer(const World& world);
    // The hit test of ImGui, for the element the pointer is aimed at only; true when clicked.
    bool Hit(const UIElement& element, Rect r, bool* hovered, bool* held);
    void DrawObject(const SceneObject& object);
    std::unordered_set<const SceneObject*> branches_;  // this frame's UiBranches
    void DrawElement(UIElement& element);
    bool IsFill(const UIElement& element) const;
    void DrawText(const Text& text);
    void DrawImage(const Image& image);
    void DrawRawImage(const RawImage& image);
    void DrawSlider(Slider& slider, const Image* fill);
    void DrawButton(Button& button);
    void DrawDropdown(Dropdown& dropdown);
    void DrawDropdownList(Dropdown& dropdown, Rect caption, float fontSize);
    void DrawTouchControls(const TouchControls& touch);
    // A rounded panel with a centred caption, as buttons and drop-down captions look.
    void DrawPanel(ImDrawList* list, Rect r, float fontSize, const char* label, bool hovered, bool held, bool enabled);
    void Label(ImDrawList* list, Rect r, float fontSize, const char* text, float alignX, unsigned color);

    const UiFonts& fonts_;
    TextureName textureName_;
    Vector2 screen_;
    std::vector<const Image*> fills_;  // slider fills, drawn by their sliders
    const UIElement* target_ = nullptr;  // compared, never followed: it may be gone
};

}  // namespace skid
