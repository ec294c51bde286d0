#include "powerups/HelperHand.h"

#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "screens/WindowManager.h"
#include "services/ParticleManager.h"

namespace {
constexpr float kPopUpSeconds = 2.0f;
constexpr float kReachSeconds = 2.0f;
constexpr float kCarrySeconds = 2.0f;
constexpr float kCarryWait = 2.4f;
constexpr float kDropSeconds = 1.0f;
// The carry ends above the box, and the drop a little higher, from where the object falls into the
// box's drop detector.
constexpr float kCarryHeight = 4.0f;
constexpr float kDropHeight = 5.0f;

void HandParticle(glm::vec3 at) {
    IfPresent(ParticleManager::_Instance, &ParticleManager::PlayHandParticle, at);
}

Rigidbody* Body(ObjScript& o) {
    return o.gameObject->GetComponent<Rigidbody>();
}

// Lies loose in the play area: not in the player's hand, not pulled by a magnet, not taken by a box.
bool Free(ObjScript& o, const LevelController& lc) {
    if (o.isDone || !o.gameObject->CompareTag("obj")) return false;
    if (Rigidbody* rb = Body(o); rb && rb->isKinematic) return false;
    for (const Ref<ObjScript>& listed : lc.allObjects)
        if (listed.get() == &o) return true;
    return false;
}
}  // namespace

void HelperHand::OnEnable() {
    tween::Kill(transform);
    transform->SetLocalScale(glm::vec3(0.0f));
    transform->SetPosition(kPopUpPosition);
    tween::Scale(transform, 1.0f, kPopUpSeconds).SetEase(Ease::OutElastic);
    HandParticle(transform->position());
    counter = 0;
    obj = nullptr;
    box = nullptr;
    StartRoutine("SelectWait", SelectWait());
}

void HelperHand::OnDisable() {
    // Only what the hand holds is let go: an object it was still reaching for may meanwhile be carried
    // by the player, pulled by a magnet or taken by a box, and must stay as it is.
    if (obj && hand && obj->transform->parent() == hand.get()) Drop(*obj);
    obj = nullptr;
    HandParticle(transform->position());
    StopAllRoutines();
}

void HelperHand::Update() {
    if (!obj || !hand || obj->transform->parent() != hand.get()) return;
    if (obj->gameObject->CompareTag("obj")) {
        obj->transform->SetLocalPosition(glm::vec3(0.0f));
        return;
    }
    // The player took it out of the hand (the helper never changes a tag): the player's pick wins. The
    // body stays as the player's carry set it; that was no move of ours, so choose again.
    LevelController* lc = LevelController::_Instance.get();
    obj->transform->SetParent(lc ? lc->objHolder.get() : nullptr, true);
    obj = nullptr;
    Select();
}

Routine HelperHand::SelectWait() {
    co_await Wait(kRetrySeconds);
    Select();
}

void HelperHand::Select() {
    obj = nullptr;
    box = nullptr;
    LevelController* lc = LevelController::_Instance.get();
    WindowManager* wm = WindowManager::_Instance.get();
    if (!lc || lc->boxes.empty()) {
        if (wm && wm->levelCompletePanel && wm->levelCompletePanel->activeSelf()) {
            gameObject->SetActive(false);
            return;
        }
        StartRoutine("SelectWait", SelectWait());
        return;
    }
    if (!SelectBox()) {
        StartRoutine("SelectWait", SelectWait());
        return;
    }
    // The walk runs from the end, so the candidate nearest the start of the list is the last one met.
    for (auto it = lc->allObjects.rbegin(); it != lc->allObjects.rend(); ++it) {
        ObjScript* o = it->get();
        if (!o || o->objName != box->model || !Free(*o, *lc)) continue;
        obj = o;
    }
    if (!obj || (wm && wm->isWindowOpen)) {
        StartRoutine("SelectWait", SelectWait());
        return;
    }
    StartAnim();
}

bool HelperHand::SelectBox() {
    LevelController* lc = LevelController::_Instance.get();
    if (!lc || lc->boxes.empty()) return false;
    for (int i = 0; i < kBoxPicks; ++i) {
        box = lc->boxes[static_cast<size_t>(Random::Range(0, static_cast<int>(lc->boxes.size())))];
        if (box && !box->isDone) return true;
    }
    return false;
}

void HelperHand::StartAnim() {
    StopAllRoutines();
    StartRoutine("Anim", Anim());
}

void HelperHand::Pose(const Transform* pose, float duration) {
    if (!hand || !pose) return;
    tween::LocalMove(hand.get(), pose->localPosition(), duration).SetEase(Ease::OutBack);
    tween::LocalRotate(hand.get(), pose->localRotation(), duration).SetEase(Ease::OutBack);
}

glm::vec3 HelperHand::BoxPoint(float height) const {
    // A box that has gone meanwhile leaves the hand where it is; what it carries then falls there.
    if (!box) return transform->position();
    return box->transform->position() + glm::vec3(0, height, 0);
}

void HelperHand::Drop(ObjScript& o) {
    if (Rigidbody* rb = Body(o)) rb->isKinematic = false;
    if (hand && o.transform->parent() == hand.get()) {
        LevelController* lc = LevelController::_Instance.get();
        o.transform->SetParent(lc ? lc->objHolder.get() : nullptr, true);
    }
}

Routine HelperHand::Anim() {
    tween::Move(transform, obj ? obj->transform->position() : transform->position(), kReachSeconds)
        .SetEase(Ease::InOutSine);
    Pose(tap.get(), kReachSeconds);
    co_await Wait(kReachSeconds);

    // Two seconds have passed since the choice: a box, the player or a magnet may have the object now.
    // Grabbing it then would pull it back out of the box or the player's hand; choose again instead.
    LevelController* lc = LevelController::_Instance.get();
    if (!obj || !lc || !Free(*obj, *lc)) {
        Select();
        co_return;
    }
    if (hand) {
        obj->transform->SetParent(hand.get(), true);
        if (Rigidbody* rb = Body(*obj)) rb->isKinematic = true;
    }
    tween::Move(transform, BoxPoint(kCarryHeight), kCarrySeconds).SetEase(Ease::InOutSine);
    co_await Wait(kCarryWait);

    tween::Move(transform, BoxPoint(kDropHeight), kDropSeconds).SetEase(Ease::InOutSine);
    Pose(release.get(), kDropSeconds);
    if (obj) Drop(*obj);
    obj = nullptr;
    co_await Wait(kDropSeconds);

    counter += 1;
    if (counter >= kMoves)
        gameObject->SetActive(false);
    else
        Select();
}
