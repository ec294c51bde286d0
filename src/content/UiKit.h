#pragma once
// The interface builders' common pieces: rectangles placed in reference units (1080 × 1920, y up,
// origin at the parent's centre), full-screen layers and panels that open with motion, labels that never
// take the pointer, rounded cards, bevelled buttons that sink when pressed, icons, and money with its coin.

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include <memory>

#include "content/Palette.h"
#include "platform/core/Ref.h"

class Button;
class GameObject;
class IconCaption;
class Image;
class PanelMotion;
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
// Titles and numbers that stand over the scene: the display face with a dark rim and a soft shadow.
void UiStandOut(Text* text, float rimWidth = 5.0f);
// Small print in the plain face.
void UiPlain(Text* text);

// A full-screen panel that dims what lies behind, fades in as it opens and fades out as it closes; the
// body given to its PanelMotion (a dialog's card) also grows in and shrinks away.
GameObject* UiPanel(World& world, const std::string& name, Transform* parent, bool active,
                    glm::vec4 shade = palette::kShade);
PanelMotion* UiPanelMotion(GameObject* panel);

// A rounded rectangle with the icons' rim and soft shadow, white, so the Image's colour tints it; `lip`
// units of darker edge below the face give it the bevel of a button. Sized for the object's rectangle.
std::shared_ptr<Sprite> UiRoundedSprite(glm::vec2 size, float corner, float lip = 0);
Image* UiRoundedImage(GameObject* go, glm::vec4 colour, float lip = 0);

// An icon of assets/icons.json in a square of `size` units, drawn in its own colours.
Image* UiIcon(World& world, const std::string& name, Transform* parent, glm::vec2 position, float size,
              const std::string& icon);

struct UiControl {
    Button* button = nullptr;
    Text* caption = nullptr;
    Image* icon = nullptr;
};
// A rounded, bevelled button in `colour` that sinks and darkens while held, with a caption that fills it;
// with an icon, the icon stands at its left (or alone in its middle when the caption is empty).
UiControl UiButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour, const std::string& caption, float fontSize,
                   std::function<void()> onClick, glm::vec4 captionColour = glm::vec4(1.0f),
                   const std::string& icon = "");
// Lays a button's caption out in one row with its icons (IconCaption), centred on its face; made on first
// use, the caption given then is the row's.
IconCaption* UiIconRow(GameObject* button, Text* caption);
// An icon at a button's right end (a coin beside a price, a key, a gift), its caption kept clear of it.
Image* UiRightIcon(World& world, Button* button, Text* caption, const std::string& icon, float size);
// Gives a button made elsewhere the same feel: it sinks and darkens while held.
void UiPressFeel(Button* button);

struct UiMoneyParts {
    GameObject* chip = nullptr;
    // The text the game writes ("$120"); hidden, a ticker shows it counting.
    Text* text = nullptr;
};
// Money as players know it: a coin with the amount beside it on a dark chip; the amount counts toward a
// new value instead of jumping (from 0 each time it shows, with `countFromZero`).
UiMoneyParts UiMoney(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                     glm::vec2 size, float fontSize, bool chip = true, bool countFromZero = false);
// Words painted once into a picture, in the display face with a rim and a soft shadow baked in (a logo);
// `pixelsPerUnit` pixels per canvas unit. Headless runs get a bare named sprite.
std::shared_ptr<Sprite> UiWordArt(const std::string& richText, float fontSize, glm::vec4 colour,
                                  float rimWidth, float pixelsPerUnit = 1.4f);
// Starts lettering that picture on the background thread: the next UiWordArt of the same words and look
// takes it instead of lettering it then.
void UiWordArtAhead(const std::string& richText, float fontSize, glm::vec4 colour, float rimWidth,
                    float pixelsPerUnit = 1.4f);

// The text the game writes to `source` shown by a ticker that counts toward each new number.
Text* UiTicker(World& world, Text* source, bool countFromZero = false);

// A click action that calls `method` on `target` if it still exists.
template <class T>
std::function<void()> CallOn(T* target, void (T::*method)()) {
    Ref<T> ref(target);
    return [ref, method] {
        if (ref) (ref.get()->*method)();
    };
}

}  // namespace content
