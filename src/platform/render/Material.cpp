/*
 * Gives access to a material's colour and main texture settings through property names, which must
 * match exactly, case included. Setters and getters check the name first; an unknown one logs a
 * warning, after which a setter changes nothing and a getter returns a fixed fallback. The values
 * live in the material's public fields, so direct writes and named ones are equivalent.
 */
#include "platform/render/Material.h"

#include "platform/log/Debug.h"
#include "platform/render/Texture.h"

namespace {
bool IsColor(const std::string& p) {
    return p == "_Color";
}
bool IsTexture(const std::string& p) {
    return p == "_MainTex";
}
void Unknown(const Material& m, const std::string& property) {
    Debug::LogWarning("Material '" + m.name + "' doesn't have a property '" + property + "'");
}
}  // namespace

void Material::SetColor(const std::string& property, glm::vec4 value) {
    if (IsColor(property))
        color = value;
    else
        Unknown(*this, property);
}

glm::vec4 Material::GetColor(const std::string& property) const {
    if (IsColor(property)) return color;
    Unknown(*this, property);
    // Transparent black, unlike the opaque white a material starts with.
    return glm::vec4(0.0f);
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> value) {
    if (IsTexture(property))
        mainTexture = std::move(value);
    else
        Unknown(*this, property);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    if (IsTexture(property)) return mainTexture;
    Unknown(*this, property);
    return nullptr;
}

void Material::SetTextureScale(const std::string& property, glm::vec2 value) {
    if (IsTexture(property))
        mainTextureScale = value;
    else
        Unknown(*this, property);
}

glm::vec2 Material::GetTextureScale(const std::string& property) const {
    if (IsTexture(property)) return mainTextureScale;
    Unknown(*this, property);
    // A scale of 1 is also the field's default.
    return glm::vec2(1.0f);
}

void Material::SetTextureOffset(const std::string& property, glm::vec2 value) {
    if (IsTexture(property))
        mainTextureOffset = value;
    else
        Unknown(*this, property);
}

// Logs nothing, so callers can test a name before using the accessors that warn.
bool Material::HasProperty(const std::string& property) const {
    return IsColor(property) || IsTexture(property);
}

// Each call makes a separate material; an alpha of 0.5, being below 0.999, makes it count as
// transparent.
std::shared_ptr<Material> Material::Create(std::string name, glm::vec4 color) {
    return std::make_shared<Material>(std::move(name), color);
}
