#pragma once
// What the panels have in common: buttons whose captions their scripts write, gauges, offers that breathe
// while they wait for the player, coins that turn, the rectangles of the interface row.

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "content/UiKit.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class GameObject;
class Image;
class Text;
class Transform;
class World;

namespace content {

// Layout in canvas units of the reference screen (1080 × 1920), y up, origin at the centre.
constexpr glm::vec2 kButtonSize{420, 140};
// Behind the panels that cover the level.
constexpr glm::vec4 kPanelShade{0.1f, 0.06f, 0.16f, 0.78f};

// A rounded button with its icon, if it has one, at a size for the caption Caption adds.
Button* MakeButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour, const std::string& icon = "");
// A caption over a button made by MakeButton, standing out, beside its icon if it has one.
Text* Caption(World& world, Button* button, float fontSize, const std::string& text = "");
// A horizontal gauge that fills from the left over a dark rounded track.
Image* Gauge(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size);

template <class T>
void OnClick(Button* button, T* target, void (T::*method)()) {
    button->onClick.AddListener(CallOn(target, method));
}

// `go` breathes while `wanted` says the offer waits for the player, and rests at its own scale otherwise.
void PulseWhile(GameObject* go, std::function<bool()> wanted);

// Coins that turn on their upright axis, a step each frame.
void Turning(GameObject* coin);

// The player can press it now.
bool Interactable(const Ref<Button>& button);

// A rectangle of the interface row, held to the top edge at `anchorX` (0 left, 1 right) and placed
// `x` from it.
GameObject* InHudRow(World& world, const std::string& name, Transform* parent, float anchorX, float x,
                     glm::vec2 size, bool active);

}  // namespace content
