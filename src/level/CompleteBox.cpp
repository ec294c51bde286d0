/*
 * Stages one box of the payout: it fills with frozen models, opens, swaps the models for coins and
 * sends the coins away. The steps hand over through two lists: SetBox fills objs, OpenLid sets
 * those objects loose, ChangeToCoin replaces them with coins at the same positions, and MoveCoins
 * flies what is in coins. They have to be called in that order, because each step works on what
 * the one before it left. Update runs alongside and holds whatever is in objs within the box.
 */
#include "level/CompleteBox.h"

#include <algorithm>

#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/core/Transform.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "screens/WindowManager.h"

namespace {
void SetKinematic(GameObject* go, bool value) {
    if (auto* rb = go->GetComponent<Rigidbody>()) rb->isKinematic = value;
}
}  // namespace

void CompleteBox::SetBox(Models _model, int _count) {
    model = _model;
    count = _count;
    // Without a controller, or for a model it has no template for, the box stays empty although
    // count is set. That is why the later loops stop at the list size as well as at count.
    const Template* tmpl = PresentOr(LevelController::_Instance, static_cast<const Template*>(nullptr),
                                     &LevelController::GetObjectTemplate, _model);
    if (!tmpl) return;
    for (int i = 0; i < _count; ++i) {
        GameObject* go = tmpl->Instantiate(objParent.get());
        go->tag = "Untagged";
        SetKinematic(go, true);
        go->transform->SetLocalScale(glm::vec3(0.85f));
        // The copies share one starting point and would push each other apart, so they stay
        // kinematic until OpenLid.
        go->transform->SetLocalPosition({0, 1, 0});
        objs.emplace_back(go);
    }
}

void CompleteBox::OpenLid() {
    if (lid) {
        tween::LocalMove(lid->transform, {0, 7, 0}, 0.25f).SetEase(Ease::InSine);
        tween::Scale(lid->transform, 0.0f, 0.25f).SetEase(Ease::InSine);
    }
    for (int i = 0; i < count && i < static_cast<int>(objs.size()); ++i) {
        GameObject* go = objs[static_cast<size_t>(i)].get();
        if (!go) continue;
        SetKinematic(go, false);
        const float x = static_cast<float>(Random::Range(0, 360));
        const float y = static_cast<float>(Random::Range(0, 360));
        const float z = static_cast<float>(Random::Range(0, 360));
        go->transform->SetLocalEulerAngles({x, y, z});
    }
}

void CompleteBox::Update() {
    // Keeps the loose objects inside the opened box.
    for (auto& ref : objs) {
        GameObject* go = ref.get();
        if (!go) continue;
        glm::vec3 p = go->transform->localPosition();
        // The limits are local to objParent: an object at (1.4, -0.2, 0) is put back at (1, 0, 0).
        const glm::vec3 c(std::clamp(p.x, -1.0f, 1.0f), std::clamp(p.y, 0.0f, 3.0f),
                          std::clamp(p.z, -1.0f, 1.0f));
        if (c != p) go->transform->SetLocalPosition(c);
    }
}

void CompleteBox::ChangeToCoin() {
    for (int i = 0; i < count && i < static_cast<int>(objs.size()); ++i) {
        GameObject* go = objs[static_cast<size_t>(i)].get();
        if (!go || !coinTemplate.valid()) continue;
        GameObject* coin = coinTemplate.Instantiate(objParent.get());
        coin->transform->SetPosition(go->transform->position());
        coins.emplace_back(coin);
    }
    for (int i = 0; i < count && i < static_cast<int>(objs.size()); ++i)
        if (GameObject* go = objs[static_cast<size_t>(i)].get()) ::Destroy(go);
    // An empty list also ends the clamping in Update.
    objs.clear();
}

void CompleteBox::MoveCoins() {
    const glm::vec3 target = PresentOr(WindowManager::_Instance, glm::vec3(0),
                                       [](WindowManager& w) { return w.transform->position(); });
    for (int i = 0; i < count && i < static_cast<int>(coins.size()); ++i) {
        GameObject* coin = coins[static_cast<size_t>(i)].get();
        if (!coin) continue;
        SetKinematic(coin, true);
        // The latest coin starts after 0.5 s and flies for 1 s, so it lands at 1.5 s, just before
        // its removal at 1.6 s.
        const float delay = Random::Range(0.0f, 0.5f);
        tween::Move(coin->transform, target, 1).SetDelay(delay);
        tween::LocalRotate(coin->transform, glm::vec3(-30, 0, 180), 1).SetDelay(delay);
        ::Destroy(coin, 1.6f);
    }
}
