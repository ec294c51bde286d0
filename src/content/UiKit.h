#pragma once
// The interface builders' common pieces: rectangles placed in reference units (1080 × 1920, y up,
// origin at the parent's centre), full-screen layers and labels that never take the pointer.

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include <memory>

#include "platform/core/Ref.h"

class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
class World;

namespace content {

// The interface's colours: cards and their ink, and the button colours by what they do.
namespace palette {
inline constexpr glm::vec4 kCard{0.98f, 0.96f, 0.92f, 1};
inline constexpr glm::vec4 kInk{0.22f, 0.2f, 0.3f, 1};
inline constexpr glm::vec4 kWhite{1, 1, 1, 1};
inline constexpr glm::vec4 kGreen{0.3f, 0.78f, 0.35f, 1};
inline constexpr glm::vec4 kOrange{1.0f, 0.6f, 0.15f, 1};
inline constexpr glm::vec4 kRed{0.93f, 0.3f, 0.3f, 1};
inline constexpr glm::vec4 kPurple{0.6f, 0.4f, 0.9f, 1};
}  // namespace palette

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
