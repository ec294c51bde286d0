/*
 * Entry pushes a tagged body and lists it, exit unlists it, and Update pushes those still listed.
 */
#include "level/RestrictArea.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace {
void Push(GameObject& go, glm::vec3 impulse) {
    if (auto* rb = go.GetComponent<Rigidbody>()) {
        // Clears the old motion so the impulse alone sets the new speed.
        rb->SetVelocity({0, 0, 0});
        rb->AddImpulse(impulse);
    }
}
}  // namespace

void RestrictArea::OnTriggerEnter(Collider& other) {
    GameObject* go = other.gameObject;
    if (go->tag != tagName || !go->GetComponent<Rigidbody>()) return;
    Push(*go, forceAmount);
    insides.emplace_back(go);
}

void RestrictArea::OnTriggerExit(Collider& other) {
    GameObject* go = other.gameObject;
    if (go->tag != tagName) return;
    std::erase_if(insides, [&](const Ref<GameObject>& r) { return r.identity() == go; });
}

void RestrictArea::Update() {
    if (insides.empty()) return;
    // One timer serves the whole list and pauses while it is empty: left at 0.9, it pushes a
    // newcomer again after little over 0.1 seconds.
    tmpTimer += Time::deltaTime;
    if (tmpTimer <= 1) return;
    tmpTimer = 0;
    // Runs backwards so that erasing an entry leaves the indexes still to visit unchanged.
    for (size_t i = insides.size(); i-- > 0;) {
        if (!insides[i]) {
            insides.erase(insides.begin() + static_cast<long>(i));
            continue;
        }
        Push(*insides[i], forceAmount);
    }
}
