#pragma once
// How a surface is shaded. Materials are shared: every renderer that holds the same Material draws
// with its current values, so changing one (a colour theme) recolours all of its users at once.
// Properties go by the names the scene author uses: "_Color" and "_MainTex" (with its scale and offset).

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

class Texture;

class Material {
public:
    explicit Material(std::string materialName = {}, glm::vec4 baseColor = glm::vec4(1.0f))
        : name(std::move(materialName)), color(baseColor) {}

    std::string name;
    glm::vec4 color{1.0f};  // multiplies the vertex colours and the texture
    std::shared_ptr<Texture> mainTexture;
    glm::vec2 mainTextureScale{1.0f};
    glm::vec2 mainTextureOffset{0.0f};
    // 0 is matte, 1 a tight bright highlight.
    float glossiness = 0.35f;
    // Drawn without lighting (signs, pictures, effects).
    bool unlit = false;

    void SetColor(const std::string& property, glm::vec4 value);
    glm::vec4 GetColor(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> value);
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    void SetTextureScale(const std::string& property, glm::vec2 value);
    glm::vec2 GetTextureScale(const std::string& property) const;
    void SetTextureOffset(const std::string& property, glm::vec2 value);
    bool HasProperty(const std::string& property) const;

    // Blended (drawn after the opaque objects, back to front) when its colour is see-through.
    bool transparent() const { return color.a < 0.999f; }

    static std::shared_ptr<Material> Create(std::string name, glm::vec4 color = glm::vec4(1.0f));
};
