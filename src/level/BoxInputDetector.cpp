/*
 * Judges objects on both trigger enter and trigger stay, so one left in the opening is tested
 * again until its tag is no longer "obj". A match goes through BoxScript::AddToBox and then Take,
 * which retags, reparents and lists it; a Magnet has LevelController complete the box instead; the
 * rest is thrown back by WrongInput. LateUpdate then eases the listed objects back inside xRest
 * and zRest.
 */
#include "level/BoxInputDetector.h"

#include <algorithm>

#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "powerups/HandScript.h"
#include "screens/WindowManager.h"
#include "services/ParticleManager.h"
#include "services/VibrationManager.h"

namespace {
constexpr int kTakenLayer = 9;
constexpr float kPraiseChance = 0.2f;
constexpr float kPullBack = 25.0f;

void Vibrate(TapticModel model) {
    if (VibrationManager::_instance) VibrationManager::_instance->Vibrate(model);
}
void Shrink(Transform* t) {
    tween::Kill(t);
    tween::Scale(t, 0.7f, 1).SetEase(Ease::OutSine);
}
}  // namespace

void BoxInputDetector::Checking(Collider& other) {
    GameObject* go = other.gameObject;
    if (!go->CompareTag("obj")) return;
    // While a window is open even a matching object is thrown back.
    if (WindowManager::_Instance && WindowManager::_Instance->isWindowOpen) {
        WrongInput(other);
        return;
    }
    ObjScript* obj = go->GetComponent<ObjScript>();
    BoxScript* box = mainBox.get();
    if (obj && box && !box->isDone && obj->objName == box->model) {
        // If this object fills the box, CloseLead runs inside this call, before Take has added it
        // to objs; it is still destroyed, through inBoxList.
        box->AddToBox(obj);
        Take(*go);
        if (auto* rb = go->GetComponent<Rigidbody>()) {
            glm::vec3 v = rb->velocity();
            // Only the vertical speed is dropped; sideways drift stays and LateUpdate reins it in.
            v.y = 0;
            rb->SetVelocity(v);
        }
        Shrink(go->transform);
        Vibrate(TapticModel::success);
        HideHand();
        if (Random::value() < kPraiseChance && ParticleManager::_Instance)
            ParticleManager::_Instance->TextParticleShow();
        return;
    }
    if (obj && box && !box->isDone && obj->objName == Models::Magnet) {
        if (LevelController::_Instance) LevelController::_Instance->CompleteBox(box);
        Take(*go);
        Shrink(go->transform);
        Vibrate(TapticModel::success);
        HideHand();
        if (ParticleManager::_Instance) ParticleManager::_Instance->TextParticleShow();
        return;
    }
    WrongInput(other);
}

void BoxInputDetector::Take(GameObject& go) {
    // The tag check at the top of Checking now skips this object, so the next trigger stay cannot
    // count it twice.
    go.tag = "none";
    go.layer = kTakenLayer;
    objs.emplace_back(&go);
    // Under the box its local position is relative to the box, which is what LateUpdate clamps.
    if (mainBox) go.transform->SetParent(mainBox->transform, true);
    if (auto* rb = go.GetComponent<Rigidbody>()) rb->isKinematic = false;
}

void BoxInputDetector::HideHand() {
    if (LevelController::_Instance && LevelController::_Instance->hand)
        LevelController::_Instance->hand->gameObject->SetActive(false);
}

void BoxInputDetector::WrongInput(Collider& other) {
    // Throws up and across z = 0: a detector at negative z pushes toward positive z, any other
    // toward negative z.
    force = transform->position().z < 0 ? glm::vec3(0, 15, 15) : glm::vec3(0, 15, -15);
    // Must come before the velocity and impulse below, which would not move a body that is still
    // kinematic.
    GiveBack(*other.gameObject);
    if (auto* rb = other.gameObject->GetComponent<Rigidbody>()) {
        rb->SetVelocity({0, 0, 0});
        rb->AddImpulse(force);
    }
    if (mainBox && mainBox->body) {
        Transform* body = mainBox->body->transform;
        tween::Kill(body);
        // A punch cut short leaves the body stretched, so the new one starts from normal scale.
        body->SetLocalScale({1, 1, 1});
        tween::Scale(body, glm::vec3(1, 2, 1), 2).SetEase(Ease::Punch);
    }
    Vibrate(TapticModel::light);
}

void BoxInputDetector::GiveBack(GameObject& go) {
    // An object this box was pulling in (a magnet's fill) that arrives after the box filled up would hang
    // in it, kinematic, and leave with it; the level could then never finish. It goes back to the area.
    auto* rb = go.GetComponent<Rigidbody>();
    if (!rb || !rb->isKinematic || !mainBox || !mainBox->isDone ||
        go.transform->parent() != mainBox->transform)
        return;
    // Stops the pull toward the box, which would otherwise drag the object back in.
    tween::Kill(go.transform);
    LevelController* lc = LevelController::_Instance.get();
    go.transform->SetParent(lc ? lc->objHolder.get() : nullptr, true);
    rb->isKinematic = false;
}

void BoxInputDetector::LateUpdate() {
    // Share of the gap closed this frame: at 0.02 s it is 25 * 0.02 = 0.5. The cap at 1 keeps a
    // long frame from overshooting.
    const float k = std::min(1.0f, kPullBack * Time::deltaTime);
    for (auto& ref : objs) {
        GameObject* go = ref.get();
        // Destroyed objects stay in the list as empty refs.
        if (!go) continue;
        const glm::vec3 p = go->transform->localPosition();
        // Height is left free so objects can fall and pile up. With x at 1.0, a limit of 0.78 and
        // k at 0.5, x moves to 0.89.
        const glm::vec3 target(std::clamp(p.x, xRest.x, xRest.y), p.y, std::clamp(p.z, zRest.x, zRest.y));
        if (target != p) go->transform->SetLocalPosition(p + (target - p) * k);
    }
}
