#pragma once
// A texture that cameras draw into. Its pixels live on the graphics device between Create and
// Release; a camera that draws into a texture not yet created creates it.

#include <string>

#include "platform/render/Texture.h"

namespace skid {

class RenderTexture : public Texture {
public:
    // Sizes below 1 pixel are raised to 1.
    RenderTexture(int width, int height, int depthBits = 16, std::string name = "RenderTexture");

    int depth() const { return depthBits_; }  // bits of the depth buffer: 0, 16 or 24
    bool isPowerOfTwo = false;                // a hint for sampling; sizes are kept as given

    void Create() { created_ = true; }
    // Frees the device pixels; the texture can be created again.
    void Release();
    bool IsCreated() const { return created_; }

private:
    int depthBits_ = 16;
    bool created_ = false;
};

}  // namespace skid
