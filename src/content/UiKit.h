#pragma once
// The interface builders' common pieces: rectangles placed in reference units (1080 × 1920, y up,
// origin at the parent's centre), full-screen layers and labels that never take the pointer.

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include <memory>

#include "content/Palette.h"
#include "platform/core/Ref.h"

class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
class World;

namespace content {

GameObject* UiRect(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, bool active = true);
// Covers its parent; a shade with alpha above 0 dims what lies behind and takes the pointer from it.
GameObject* UiLayer(World& world, const std::string& name, Transform* parent, bool active,
                    glm::vec4 shade = glm::vec4(0.0f));
Text* UiLabel(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size,
              float fontSize, const std::string& text = "", glm::vec4 colour = glm::vec4(1.0f));
// A label that fills its parent (button captions, floating words).
Text* UiCaption(World& world, Transform* parent, float fontSize, const std::string& text = "",
                glm::vec4 colour = glm::vec4(1.0f));

// A rounded rectangle drawn nine-sliced, so corners keep their radius at any size.
std::shared_ptr<Sprite> UiRoundedSprite();
Image* UiRoundedImage(GameObject* go, glm::vec4 colour);

struct UiControl {
    Button* button = nullptr;
    Text* caption = nullptr;
};
// A rounded coloured button with a caption that fills it.
UiControl UiButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour, const std::string& caption, float fontSize,
                   std::function<void()> onClick, glm::vec4 captionColour = glm::vec4(1.0f));

// A click action that calls `method` on `target` if it still exists.
template <class T>
std::function<void()> CallOn(T* target, void (T::*method)()) {
    Ref<T> ref(target);
    return [ref, method] {
        if (ref) (ref.get()->*method)();
    };
}

}  // namespace content
