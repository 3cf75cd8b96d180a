/*
 * Snaps the depth bits to 0, 16 or 24 (17 gives 24) and drops the device pixels on release.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace skid {

RenderTexture::RenderTexture(int width, int height, int depthBits, std::string name)
    : Texture(std::move(name), std::max(width, 1), std::max(height, 1)),
      depthBits_(depthBits <= 0 ? 0 : depthBits <= 16 ? 16 : 24) {}

void RenderTexture::Release() {
    created_ = false;
    gpu_.reset();
}

}  // namespace skid
