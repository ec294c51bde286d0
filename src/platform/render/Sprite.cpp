/*
 * Creates sprites from a texture, a name or a mesh, and works out their size from whichever source
 * they have at the moment.
 */
#include "platform/render/Sprite.h"

#include <cmath>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

glm::vec2 Sprite::pixelSize() const {
    // A made texture wins over the planned sizes below. The absolute value allows a negative,
    // mirrored region: 128 pixels at a width of -0.5 count as 64.
    if (texture)
        return {static_cast<float>(texture->width()) * std::abs(uvRect.z),
                static_cast<float>(texture->height()) * std::abs(uvRect.w)};
    if (isPicture()) return glm::vec2(static_cast<float>(pictureSize));
    return size;
}

glm::vec2 Sprite::worldSize() const {
    return pixelSize() / pixelsPerUnit;
}

std::shared_ptr<Sprite> Sprite::Create(std::string name, glm::vec2 size) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->size = size;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

std::shared_ptr<Sprite> Sprite::PictureOf(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                          int size) {
    auto s = std::make_shared<Sprite>();
    // Read before the mesh pointer is moved away.
    s->name = mesh ? mesh->name : std::string{};
    s->pictureMesh = std::move(mesh);
    s->pictureMaterial = std::move(material);
    s->pictureSize = size;
    // Makes the picture one world unit wide, whatever its resolution.
    s->pixelsPerUnit = static_cast<float>(size);
    return s;
}
