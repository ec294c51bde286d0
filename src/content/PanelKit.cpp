/*
 * Small builders that the panels share. MakeButton and Caption work as a pair: the first hides the
 * button's built-in caption and sizes its icon, the second adds the caption that scripts write to
 * and lines the icon up with it. Gauge returns the part that fills, and PulseWhile ties a scale
 * animation to a condition supplied by the caller.
 */
#include "content/PanelKit.h"

#include "content/HudLayout.h"
#include "content/UiKit.h"

#include <glm/vec3.hpp>
#include <utility>

#include "fx/HeartBit.h"
#include "fx/RotateScript.h"
#include "fx/StateLook.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/IconCaption.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {
using namespace palette;
// Offers that want attention breathe by this much.
constexpr float kPulse = 0.06f;
constexpr float kPulseSpeed = 5;
// Coins turn by this many degrees a frame about their upright axis.
constexpr glm::vec3 kCoinTurn{0, 1, 0};
constexpr glm::vec3 kCoinTurnSpeed{0, 2.5f, 0};
}  // namespace

// The icon is a square of 0.7 of the button's height, so a button 140 units high gets one of 98.
// The built-in caption is switched off, not removed; text written to it would not show.
Button* MakeButton(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                   glm::vec2 size, glm::vec4 colour, const std::string& icon) {
    UiControl c = UiButton(world, name, parent, position, size, colour, "", 56, nullptr, kWhite, icon);
    // The panels' scripts write their own captions: the one UiButton made is not theirs.
    c.caption->gameObject->SetActive(false);
    // Left of the caption the panel adds, laid out with it (Caption).
    if (c.icon && !icon.empty())
        static_cast<RectTransform*>(c.icon->transform)->SetSizeDelta(glm::vec2(size.y * 0.7f));
    return c.button;
}

Text* Caption(World& world, Button* button, float fontSize, const std::string& text) {
    Text* caption = UiCaption(world, button->transform, fontSize, text, kWhite);
    UiStandOut(caption, 4);
    IconCaption* row = UiIconRow(button->gameObject, caption);
    // The icon is found by its child name, so renaming that object would silently drop it from the
    // row. Without an icon the caption stands alone.
    if (Transform* icon = button->transform->Find("Icon"))
        row->before.emplace(row->before.begin(), static_cast<RectTransform*>(icon));
    row->Invalidate();
    return caption;
}

// The result is the fill, not the track: callers drive it with SetFillAmount, while moving or
// hiding the whole gauge means going through its parent. It starts empty, and neither image takes
// raycasts, so the gauge doesn't catch taps. The corner radius is half the height, which makes the
// ends round.
Image* Gauge(World& world, const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size) {
    GameObject* track = UiRect(world, name, parent, position, size);
    UiRoundedImage(track, kTrack)->raycastTarget = false;
    GameObject* fillObject = world.CreateGameObject<RectTransform>("Filler", track->transform);
    static_cast<RectTransform*>(fillObject->transform)->Stretch();
    auto* fill = fillObject->AddComponent<Image>();
    fill->sprite = UiRoundedSprite(size, size.y / 2);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::Left;
    fill->color = kGauge;
    fill->raycastTarget = false;
    fill->SetFillAmount(0);
    return fill;
}

void PulseWhile(GameObject* go, std::function<bool()> wanted) {
    auto* heart = go->AddComponent<HeartBit>();
    heart->startScale = glm::vec3(1.0f);
    heart->size = kPulse;
    heart->speed = kPulseSpeed;
    // Off until the condition first reports true.
    heart->SetEnabled(false);
    auto* look = go->AddComponent<StateLook>();
    look->state = std::move(wanted);
    // The callback belongs to another component, so it holds a checked reference in case the
    // HeartBit is destroyed first.
    const Ref<HeartBit> pulse(heart);
    look->apply = [pulse](bool on) {
        if (!pulse) return;
        pulse->SetEnabled(on);
        // Stopping can catch the object in mid-beat; without this it would stay slightly too large
        // or small.
        if (!on) pulse->transform->SetLocalScale(pulse->startScale);
    };
}

void Turning(GameObject* coin) {
    auto* turn = coin->AddComponent<RotateScript>();
    turn->rotMeasure = kCoinTurn;
    turn->rotSpeed = kCoinTurnSpeed;
}

// The reference is tested first, so an unset or destroyed button gives false. The hierarchy check
// also rules out a button whose panel is hidden.
bool Interactable(const Ref<Button>& button) {
    return button && button->interactable && button->gameObject->activeInHierarchy();
}

// With y up, the negated row height places the rectangle below the top edge. Both anchors are the
// same point, so the size stays fixed on any screen width. At the right edge x must be negative to
// go inward: anchorX 1 with x -100 is 100 units left of it.
GameObject* InHudRow(World& world, const std::string& name, Transform* parent, float anchorX, float x,
                     glm::vec2 size, bool active) {
    GameObject* go = UiRect(world, name, parent, {x, -kHudRowMiddle}, size, active);
    static_cast<RectTransform*>(go->transform)->SetAnchors({anchorX, 1}, {anchorX, 1});
    return go;
}

}  // namespace content
