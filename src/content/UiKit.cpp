#include "content/UiKit.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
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

}  // namespace content
