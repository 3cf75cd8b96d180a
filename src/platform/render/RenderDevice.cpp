/*
 * Builds the shader programs and small textures that the render passes share, and picks among them
 * at draw time. Load must succeed before anything else is used: it fills the general programs and
 * keeps the folder and the common shader text, from which Lit later builds narrower variants on
 * demand. The GL calls need the context to be current, in the destructor too.
 */
#include "platform/render/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/WholeFile.h"
#include "platform/log/Log.h"
#include "platform/render/GlRenderTarget.h"

namespace skid {

namespace {
GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    GLuint id = 0;
    const std::uint8_t pixel[4] = {r, g, b, 255};
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

// Tiling grain for lit surfaces, baked once: broad blotches with fine speckle on top, so that
// a surface pays one filtered look-up per pixel.
GLuint GrainTexture() {
    constexpr int kSize = 256;
    // Hashes a lattice point to a fixed value from 0 to 1. Coordinates wrap at the period, so with
    // period 4 column 4 gives the same value as column 0, and the texture tiles without a seam.
    auto lattice = [](int x, int y, int period) {
        std::uint32_t h = std::uint32_t((x % period + period) % period) * 73856093u ^ std::uint32_t((y % period + period) % period) * 19349663u;
        h = (h ^ (h >> 13)) * 0x5bd1e995u;
        return float((h ^ (h >> 15)) & 0xffffu) / 65535.0f;
    };
    // Blends the four lattice values round the point. The 3t²-2t³ curve flattens the blend at each
    // lattice point, which hides the grid: a fraction of 0.25 becomes 0.15625.
    auto noise = [&](float x, float y, int period) {
        const int ix = int(std::floor(x)), iy = int(std::floor(y));
        float fx = x - float(ix), fy = y - float(iy);
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float top = Lerp(lattice(ix, iy, period), lattice(ix + 1, iy, period), fx);
        const float bottom = Lerp(lattice(ix, iy + 1, period), lattice(ix + 1, iy + 1, period), fx);
        return Lerp(top, bottom, fy);
    };
    std::vector<std::uint8_t> pixels(std::size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float v = 0, weight = 0.5f;
            // Each period is the number of lattice cells across the picture: 4 gives blotches 64
            // pixels wide, 128 gives speckle 2 pixels wide. Each finer layer weighs half as much
            // as the one before.
            for (int period : {4, 16, 64, 128}) {
                const float k = float(period) / float(kSize);
                v += weight * noise(float(x) * k, float(y) * k, period);
                weight *= 0.5f;
            }
            // The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so the division stretches
            // the sum to the full 0 to 1. A sum of 0.46875 becomes 0.5 and is stored as 127.
            pixels[std::size_t(y) * kSize + std::size_t(x)] = std::uint8_t(std::clamp(v / 0.9375f, 0.0f, 1.0f) * 255);
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    // The minifying filter below reads mipmaps, so the texture would be incomplete without them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

// GL ignores the name 0 in these calls, so a device whose Load stopped early can be destroyed too.
// The programs and contextAlive go after this body, as members.
RenderDevice::~RenderDevice() {
    const GLuint textures[] = {white, black, grain};
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteTextures(3, textures);
}

bool RenderDevice::Load(const std::filesystem::path& folder, std::string& error) {
    std::string common;
    {
        std::string reason;
        if (!ReadWholeFile(folder / "common.glsl", common, reason)) {
            error = "shader file '" + (folder / "common.glsl").string() + "' cannot be read (is the assets folder there?)";
            return false;
        }
    }
    folder_ = folder;
    // Kept for Lit, which compiles further programs long after Load has returned.
    common_ = common;
    // Only the lit programs light vertices.
    const std::string unlitCommon = "#define LIT_VERTEX_LIGHTS 0\n" + common;
    struct { std::unique_ptr<GlProgram>* slot; const char* vert; const char* frag; const std::string& common; } programs[] = {
        {&lit, "lit.vert", "lit.frag", common},          {&unlit, "lit.vert", "unlit.frag", unlitCommon},
        {&mirror, "lit.vert", "mirror.frag", unlitCommon}, {&sky, "sky.vert", "sky.frag", common},
        {&blend, "blend.vert", "blend.frag", common},    {&depth, "lit.vert", "depth.frag", unlitCommon},
        {&bloom, "post.vert", "bloom.frag", common},     {&composite, "post.vert", "composite.frag", common},
    };
    // Stops at the first program that fails, leaving its reason in `error`. The slots before it
    // stay filled, but the vertex array and textures are not made, so the device cannot be drawn
    // with.
    for (auto& p : programs) {
        *p.slot = GlProgram::Load(folder / p.vert, folder / p.frag, p.common, error);
        if (!*p.slot) return false;
    }
    glGenVertexArrays(1, &emptyVao);
    white = SolidTexture(255, 255, 255);
    black = SolidTexture(0, 0, 0);
    grain = GrainTexture();
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    mostSamples = std::max(int(most), 1);
    return true;
}

GlProgram& RenderDevice::Lit(const LitParts& parts) {
    // Packs the parts into one number: three flags in bits 0 to 2, suns from bit 3, points from
    // bit 8, vertex lights from bit 13, then three more flags. Suns and points must stay below 32
    // and vertex lights below 8, or they run into the next field. A main texture, one sun, two
    // points and shadow give 1 + 8 + 512 + 65536 = 66057.
    const unsigned key = (parts.mainTexture ? 1u : 0u) | (parts.detail ? 2u : 0u) | (parts.grid ? 4u : 0u) |
                         unsigned(parts.suns) << 3 | unsigned(parts.points) << 8 | unsigned(parts.vertexLights) << 13 |
                         (parts.shadow ? 1u << 16 : 0u) | (parts.windows ? 1u << 17 : 0u) | (parts.finish ? 1u << 18 : 0u);
    // A failed build leaves a null entry under its key, so it is logged once and not tried again
    // at each draw; later calls go straight to the general program.
    auto [it, added] = litByParts_.try_emplace(key);
    if (added) {
        const std::string defines = "#define LIT_MAIN_TEX " + std::to_string(int(parts.mainTexture)) + "\n#define LIT_DETAIL " +
                                    std::to_string(int(parts.detail)) + "\n#define LIT_GRID " + std::to_string(int(parts.grid)) +
                                    "\n#define LIT_SHADOW " + std::to_string(int(parts.shadow)) +
                                    "\n#define LIT_WINDOWS " + std::to_string(int(parts.windows)) +
                                    "\n#define LIT_FINISH " + std::to_string(int(parts.finish)) +
                                    "\n#define LIT_DIRECTIONAL " + std::to_string(parts.suns) + "\n#define LIT_POINTS " +
                                    std::to_string(parts.points) + "\n#define LIT_VERTEX_LIGHTS " +
                                    std::to_string(parts.vertexLights) + "\n";
        std::string error;
        it->second = GlProgram::Load(folder_ / "lit.vert", folder_ / "lit.frag", defines + common_, error);
        if (!it->second) Log::Error(error);
    }
    return it->second ? *it->second : *lit;
}

GLuint RenderDevice::Sampled(const std::shared_ptr<Texture>& texture, GLuint fallback) const {
    if (!texture) return fallback;
    const GlRenderTarget* gl = GlRenderTarget::Find(*texture);
    // A texture cannot be read while it is being drawn into.
    if (!gl || gl == target) return fallback;
    return gl->colorTexture();
}

}  // namespace skid
