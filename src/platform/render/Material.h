#pragma once
// How a surface looks: a shader, a main colour, and named colour, number and texture properties.
// Materials are shared assets: painting one repaints every model that uses it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace skid {

// Lit: per-pixel lights, sun shadow, fog, "_MainTex", painted lines ("_GridSize" units apart
// in "_GridColor", its alpha the strength), grain ("_Detail", 0 to 1) and, on a building's street
// sides, windows ("_Windows": the share lit in "_LitWindowColor", the rest "_DarkWindowColor"), and a finish
// that mirrors the sky, more at a glancing look ("_Reflect", 0 to 1), with sharp highlights of the
// lights ("_Gloss", 0 to 1), tinted by the colour for metal ("_Metal", 0 to 1). Unlit: colour and
// "_MainTex" only. Mirror: samples "_ReflectionTex" where the fragment lies on screen. Sky: a
// gradient sky ("_HorizonColor", "_GroundColor", "_SunColor", "_SunSize", "_Stars"). Particle
// and Trail: blended, unlit.
enum class ShaderKind : int { Lit, Unlit, Mirror, Sky, Particle, Trail };

class Material {
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit, Color color = Color::White());

    const std::string& name() const { return name_; }
    ShaderKind shader() const { return shader_; }
    void SetShader(ShaderKind shader) { shader_ = shader; }

    Color color = Color::White();  // "_Color"
    bool cullBackFaces = true;     // false draws both sides

    // Properties that the material's shader reads; setting others is allowed but has no effect.
    bool HasProperty(std::string_view property) const;
    static const std::vector<std::string>& PropertiesOf(ShaderKind shader);

    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    // "_Color" is the main colour; an unset colour reads white.
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    // An unset number reads 0.
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;

private:
    std::string name_;
    ShaderKind shader_ = ShaderKind::Lit;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace skid
