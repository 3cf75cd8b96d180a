#pragma once
// The garage paint: five shared materials, a palette of eight colours and the panel of eight
// colour buttons. A part button aims the garage camera at the part and opens the panel; a
// colour button paints that part's material, and so every model that uses it.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class Material;
class SceneObject;

class ColorManager : public Component {
public:
    static constexpr int kPaletteSize = 8;

    std::shared_ptr<Material> rimMaterial;
    std::shared_ptr<Material> glassMaterial;
    std::shared_ptr<Material> carBodyMaterial;
    std::shared_ptr<Material> spoilerMaterial;
    std::shared_ptr<Material> headLightMaterial;
    std::shared_ptr<Material> currentMat;  // what the colour buttons paint
    std::vector<Color> colors = std::vector<Color>(kPaletteSize, Color{0, 0, 0, 0});  // entry i: button i + 1
    Ref<SceneObject> colorButtons;  // the panel of the eight colour buttons

    void Start() override;

    void ShowRimColor();
    void ShowGlassColor();
    void ShowBodyColor();
    void ShowSpoilerColor();
    void ShowHeadLightColor();

    void Color1();
    void Color2();
    void Color3();
    void Color4();
    void Color5();
    void Color6();
    void Color7();
    void Color8();

private:
    void ShowPart(int viewpoint, const std::shared_ptr<Material>& material);
    void Paint(const std::shared_ptr<Material>& material, int entry) const;
};

}  // namespace skid
