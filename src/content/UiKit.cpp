#include "content/UiKit.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {

GameObject* UiRect(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, bool active) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    go->SetActive(active);
    return go;
}

GameObject* UiLayer(World& world, const std::string& name, Transform* parent, bool active, glm::vec4 shade) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    static_cast<RectTransform*>(go->transform)->Stretch();
    if (shade.a > 0) go->AddComponent<Image>()->color = shade;
    go->SetActive(active);
    return go;
}

namespace {
Text* Configure(Text* label, float fontSize, const std::string& text, glm::vec4 colour) {
    label->fontSize = fontSize;
    label->text = text;
    label->color = colour;
    label->raycastTarget = false;
    return label;
}
}  // namespace

Text* UiLabel(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size,
              float fontSize, const std::string& text, glm::vec4 colour) {
    return Configure(UiRect(world, name, parent, position, size)->AddComponent<Text>(), fontSize, text,
                     colour);
}

Text* UiCaption(World& world, Transform* parent, float fontSize, const std::string& text, glm::vec4 colour) {
    return Configure(UiLayer(world, "Text", parent, true)->AddComponent<Text>(), fontSize, text, colour);
}

std::shared_ptr<Sprite> UiRoundedSprite() {
    static std::shared_ptr<Sprite> sprite = Sprite::Create("ui/rounded", {96, 96});
    return sprite;
}

Image* UiRoundedImage(GameObject* go, glm::vec4 colour) {
    auto* image = go->AddComponent<Image>();
    image->sprite = UiRoundedSprite();
    image->type = Image::Type::Sliced;
    image->color = colour;
    return image;
}

UiControl UiButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour, const std::string& caption, float fontSize,
                   std::function<void()> onClick, glm::vec4 captionColour) {
    GameObject* go = UiRect(world, name, parent, position, size);
    UiRoundedImage(go, colour);
    auto* button = go->AddComponent<Button>();
    Text* text = UiCaption(world, go->transform, fontSize, caption, captionColour);
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return {button, text};
}

}  // namespace content
