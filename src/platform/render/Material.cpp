/*
 * Keeps a material's textures, colours and numbers in three maps keyed by property name, with the
 * main colour held apart in a public field. The setters insert or overwrite under whatever name
 * they are given and never consult the shader; the getters answer an unset name with a default and
 * insert nothing. PropertiesOf is the table of names per shader, and HasProperty searches that
 * table, not the stored values.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace skid {

Material::Material(std::string name, ShaderKind shader, Color mainColor)
    : color(mainColor), name_(std::move(name)), shader_(shader) {}

// The lists are function statics, built on first use and never changed, so the returned reference
// stays valid for the rest of the run.
const std::vector<std::string>& Material::PropertiesOf(ShaderKind shader) {
    static const std::vector<std::string> lit{"_Color",   "_MainTex", "_GridSize",       "_GridColor",
                                                 "_Detail",  "_Windows", "_LitWindowColor", "_DarkWindowColor",
                                                 "_Gloss",   "_Reflect", "_Metal"};
    static const std::vector<std::string> unlit{"_Color", "_MainTex"};
    static const std::vector<std::string> mirror{"_Color", "_ReflectionTex"};
    static const std::vector<std::string> sky{"_Color", "_HorizonColor", "_GroundColor", "_SunColor", "_SunSize", "_Stars"};
    static const std::vector<std::string> blended{"_Color"};
    switch (shader) {
        case ShaderKind::Lit: return lit;
        case ShaderKind::Unlit: return unlit;
        case ShaderKind::Mirror: return mirror;
        case ShaderKind::Sky: return sky;
        // Particle and Trail leave the switch and share the list returned after it, as would a
        // value outside the enum.
        case ShaderKind::Particle:
        case ShaderKind::Trail: break;
    }
    return blended;
}

bool Material::HasProperty(std::string_view property) const {
    const auto& names = PropertiesOf(shader_);
    return std::find(names.begin(), names.end(), property) != names.end();
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    auto it = textures_.find(property);
    if (it == textures_.end()) textures_.emplace(std::string(property), std::move(texture));
    else it->second = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetColor(std::string_view property, Color value) {
    // "_Color" goes to the public field, so colors_ never holds a second copy that could disagree
    // with a direct write to color.
    if (property == "_Color") {
        color = value;
        return;
    }
    auto it = colors_.find(property);
    if (it == colors_.end()) colors_.emplace(std::string(property), value);
    else it->second = value;
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color;
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end()) floats_.emplace(std::string(property), value);
    else it->second = value;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

}  // namespace skid
