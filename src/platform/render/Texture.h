#pragma once
// A picture that materials sample. Render textures are the kind the game makes.

#include <memory>
#include <string>

#include "platform/render/Mesh.h"

namespace skid {

class Texture {
public:
    virtual ~Texture() = default;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }

    // Owned by the renderer: the uploaded copy, dropped with the texture.
    std::shared_ptr<GpuObject>& gpu() const { return gpu_; }

protected:
    Texture(std::string name, int width, int height) : name_(std::move(name)), width_(width), height_(height) {}

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    mutable std::shared_ptr<GpuObject> gpu_;
};

}  // namespace skid
