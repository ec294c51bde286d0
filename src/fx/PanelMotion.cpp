/*
 * Opening tweens the panel itself, while closing tweens a separate copy beside it, because the
 * panel is already inactive by then. OnDisable first stops the opening tweens and restores full
 * alpha and body scale, and only then copies, so the copy starts from the finished look. Each
 * copy's CanvasGroup is kept in closing_, whose alpha ClosingSeconds turns back into time left.
 */
#include "fx/PanelMotion.h"

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/loop/Context.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Empty means no choice was made, and the presence of an active renderer decides.
std::optional<bool> gCopies;

CanvasGroup* GroupOf(GameObject* go) {
    auto* group = go->GetComponent<CanvasGroup>();
    return group ? group : go->AddComponent<CanvasGroup>();
}

// Kills the group's running fade first, so two never write the same alpha. The returned tween lets
// a caller replace the ease; unscaled time keeps it moving while the game is paused.
Tween& Fade(CanvasGroup* group, float from, float to, float seconds) {
    tween::Kill(group);
    group->alpha = from;
    const Ref<CanvasGroup> ref(group);
    return tween::Float(
               group, [ref] { return ref ? ref->alpha : 0.0f; },
               [ref](float a) {
                   // The group may be destroyed while its tween still runs.
                   if (ref) ref->alpha = a;
               },
               to, seconds)
        .SetEase(Ease::OutQuad)
        .SetUnscaled();
}

// A copy of `from`'s look under `parent`: the same rectangle, pictures and texts, nothing that acts.
// Returns the copy of `mark` when it lies in the copied part.
Transform* CopyLook(World& world, const Transform& from, Transform* parent, const Transform* mark,
                    Transform*& markCopy) {
    const auto* rect = dynamic_cast<const RectTransform*>(&from);
    // A child without a RectTransform is left out together with everything below it.
    if (!rect) return nullptr;
    GameObject* go = world.CreateGameObject<RectTransform>(from.gameObject->name, parent);
    auto* r = static_cast<RectTransform*>(go->transform);
    r->SetAnchors(rect->anchorMin(), rect->anchorMax());
    r->SetPivot(rect->pivot());
    r->SetSizeDelta(rect->sizeDelta());
    r->SetAnchoredPosition(rect->anchoredPosition());
    r->SetLocalRotation(rect->localRotation());
    r->SetLocalScale(rect->localScale());
    if (&from == mark) markCopy = r;
    if (const auto* image = from.gameObject->GetComponent<Image>(); image && image->enabled()) {
        auto* copy = go->AddComponent<Image>();
        copy->sprite = image->sprite;
        copy->type = image->type;
        copy->fillMethod = image->fillMethod;
        copy->fillOrigin = image->fillOrigin;
        copy->fillClockwise = image->fillClockwise;
        copy->preserveAspect = image->preserveAspect;
        copy->SetFillAmount(image->fillAmount());
        // The tint is folded into the colour, since the copy's own tint is not set.
        copy->color = image->color * image->tint;
        copy->material = image->material;
        copy->raycastTarget = false;
    }
    if (const auto* text = from.gameObject->GetComponent<Text>(); text && text->enabled()) {
        auto* copy = go->AddComponent<Text>();
        copy->text = text->text;
        copy->CopyLettering(*text);
        copy->color = text->color * text->tint;
        copy->raycastTarget = false;
    }
    if (const auto* group = from.gameObject->GetComponent<CanvasGroup>())
        go->AddComponent<CanvasGroup>()->alpha = group->alpha;
    for (int i = 0; i < from.childCount(); ++i) {
        const Transform* child = from.GetChild(i);
        // Asks for the child's own switch, because under a panel being disabled nothing counts as
        // active in the hierarchy.
        if (child->gameObject->activeSelf()) CopyLook(world, *child, r, mark, markCopy);
    }
    return r;
}

}  // namespace

void PanelMotion::SetCopiesMade(std::optional<bool> made) {
    // A replay's choice holds for its own engine; the next one decides by its renderer again.
    Context::Register(&gCopies, [] { gCopies.reset(); });
    gCopies = made;
}

bool PanelMotion::CopiesMade() {
    return gCopies.value_or(Renderer::Active() != nullptr);
}

void PanelMotion::OnEnable() {
    Fade(GroupOf(gameObject), 0.0f, 1.0f, fadeTime);
    if (Transform* b = body.get()) {
        tween::Kill(b);
        b->SetLocalScale(glm::vec3(startScale));
        tween::Scale(b, 1.0f, openTime).SetEase(Ease::OutBack).SetUnscaled();
    }
}

void PanelMotion::OnDisable() {
    // The panel's own fade and growth stop where they are; it opens from the start next time.
    if (auto* group = gameObject->GetComponent<CanvasGroup>()) {
        tween::Kill(group);
        group->alpha = 1.0f;
    }
    if (Transform* b = body.get()) {
        tween::Kill(b);
        b->SetLocalScale(glm::vec3(1.0f));
    }
    // A panel being destroyed, or one without a parent to hold the copy, closes with no motion.
    if (CopiesMade() && transform->parent() && !gameObject->destroyRequested()) MakeClosingCopy();
}

// The fade eases in quadratically, so alpha is 1 - t² and t is sqrt(1 - alpha): at alpha 0.75 half
// the time has passed, leaving 0.09 of 0.18 seconds. Inactive panels are searched too, as a
// closing panel is itself inactive. The longest remainder wins.
float PanelMotion::ClosingSeconds(const World& world) {
    float left = 0;
    // A closing copy fades out over its close time, easing in: its alpha says how far along it is.
    for (const PanelMotion* m : world.FindObjectsOfType<PanelMotion>(true))
        for (const Ref<CanvasGroup>& copy : m->closing_)
            if (copy && copy->alpha > 0)
                left = std::max(left, m->closeTime * (1.0f - std::sqrt(1.0f - copy->alpha)));
    return left;
}

void PanelMotion::MakeClosingCopy() {
    World& world = gameObject->world();
    Transform* parent = transform->parent();
    Transform* bodyCopy = nullptr;
    Transform* copy = CopyLook(world, *transform, parent, body.get(), bodyCopy);
    if (!copy) return;
    copy->gameObject->name += " (closing)";
    // Just in front of the panel, so what opens over it still stands over the copy.
    copy->SetSiblingIndex(transform->GetSiblingIndex() + 1);
    if (bodyCopy) tween::Scale(bodyCopy, endScale, closeTime).SetEase(Ease::InBack).SetUnscaled();
    const Ref<GameObject> gone(copy->gameObject);
    CanvasGroup* group = GroupOf(copy->gameObject);
    // Drops entries whose copies are already destroyed, so the list does not grow with every
    // closing. Several may still be live if the panel is reopened and closed quickly.
    std::erase_if(closing_, [](const Ref<CanvasGroup>& g) { return !g; });
    closing_.emplace_back(group);
    // InQuad replaces Fade's default ease, and ClosingSeconds inverts exactly this curve, so the
    // two must change together.
    Fade(group, 1.0f, 0.0f, closeTime).SetEase(Ease::InQuad).OnComplete([gone] {
        if (gone) gone->world().Destroy(gone.get());
    });
}
