/*
 * Paints the garage car in two steps. A part button goes through ShowPart, which turns the camera
 * and leaves the part's material in currentMat; a colour button then hands currentMat and a
 * palette index to Paint. Whichever part was shown last therefore receives the colour.
 */
#include "garage/ColorManager.h"

#include "garage/CameraMovement.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"

namespace skid {

// Paints all but the glass with entry 7, the colour of button 8. The panel stays hidden until
// ShowPart has chosen a material.
void ColorManager::Start() {
    Paint(rimMaterial, 7);
    Paint(glassMaterial, 1);
    Paint(carBodyMaterial, 7);
    Paint(spoilerMaterial, 7);
    Paint(headLightMaterial, 7);
    colorButtons->SetActive(false);
}

void ColorManager::ShowRimColor() { ShowPart(6, rimMaterial); }
void ColorManager::ShowGlassColor() { ShowPart(4, glassMaterial); }
void ColorManager::ShowBodyColor() { ShowPart(3, carBodyMaterial); }
void ColorManager::ShowSpoilerColor() { ShowPart(7, spoilerMaterial); }
void ColorManager::ShowHeadLightColor() { ShowPart(5, headLightMaterial); }

void ColorManager::ShowPart(int viewpoint, const std::shared_ptr<Material>& material) {
    // Without a camera in the world the part can still be painted.
    if (CameraMovement* camera = world().FindObjectOfType<CameraMovement>()) camera->SwitchTarget(viewpoint);
    currentMat = material;
    colorButtons->SetActive(true);
}

void ColorManager::Color1() { Paint(currentMat, 0); }
void ColorManager::Color2() { Paint(currentMat, 1); }
void ColorManager::Color3() { Paint(currentMat, 2); }
void ColorManager::Color4() { Paint(currentMat, 3); }
void ColorManager::Color5() { Paint(currentMat, 4); }
void ColorManager::Color6() { Paint(currentMat, 5); }
void ColorManager::Color7() { Paint(currentMat, 6); }
void ColorManager::Color8() { Paint(currentMat, 7); }

// A palette shorter than eight leaves the parts it lacks a colour for as they are.
void ColorManager::Paint(const std::shared_ptr<Material>& material, int entry) const {
    // A null material, as currentMat is before a part is chosen, is ignored.
    if (!material || entry >= static_cast<int>(colors.size())) return;
    material->color = colors[entry];
}

}  // namespace skid
