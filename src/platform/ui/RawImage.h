#pragma once
// A rectangle that shows a texture as it is, such as the render texture a camera draws into
// (the minimap in a corner of the HUD): scene data names the same render texture asset here
// and as the camera's target.

#include <memory>

#include "platform/render/RenderTexture.h"
#include "platform/ui/UIElement.h"

namespace skid {

class RawImage : public UIElement {
public:
    Color color = Color::White();            // multiplies the texture
    std::shared_ptr<RenderTexture> texture;  // none, or not yet drawn into: the plain colour
};

}  // namespace skid
