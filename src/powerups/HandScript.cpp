#include "powerups/HandScript.h"

#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/core/Transform.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "services/AudioManager.h"
#include "services/VibrationManager.h"

namespace {
// The nod of a refused press: the hand swells this much and settles back.
constexpr float kRefuseNod = 1.35f;
constexpr float kRefuseSeconds = 0.5f;
}  // namespace

void HandScript::SelectBox() {
    LevelController* lc = LevelController::_Instance.get();
    // No box to point at: a box kept from an earlier call must not stand in for one.
    box = nullptr;
    if (!lc || lc->boxes.empty()) return;
    // The cap keeps the search finite when every box is done; box then holds the last draw.
    for (int i = 0; i < 101; ++i) {
        box = lc->boxes[static_cast<size_t>(Random::Range(0, static_cast<int>(lc->boxes.size())))];
        if (box && !box->isDone) return;
    }
}

void HandScript::OnEnable() {
    if (caption) caption->SetActive(true);
}

void HandScript::OnDisable() {
    if (caption) caption->SetActive(false);
}

void HandScript::Refuse() {
    AudioManager::Sound(&AudioManager::wrongSFX).Play();
    IfPresent(VibrationManager::_instance, &VibrationManager::Vibrate, TapticModel::light);
    if (!hand) return;
    // A punch returns to where it started, so the gesture's own tweens on the hand are left alone.
    tween::Scale(hand.get(), glm::vec3(kRefuseNod), kRefuseSeconds).SetEase(Ease::Punch);
}

void HandScript::TutorialMain() {
    SelectBox();
    obj = nullptr;
    // The loop does not stop at a match, so the last fitting object in the list is kept.
    if (LevelController* lc = LevelController::_Instance.get(); lc && box)
        for (const auto& o : lc->allObjects)
            if (o && o->objName == box->model) obj = o;
    Begin();
}

void HandScript::TutorialMagnet() {
    obj = nullptr;
    SelectBox();
    // Only a magnet still lying free can be shown: one the player already dropped into a box (or is
    // carrying) would leave the hand pointing at nothing anyone can pick, and every other object locked.
    if (LevelController* lc = LevelController::_Instance.get())
        for (const auto& o : lc->addedObjects)
            if (o && o->objName == Models::Magnet && o->gameObject->CompareTag("obj") && !o->isDone) obj = o;
    Begin();
}

void HandScript::Begin() {
    if (!obj || !box) {
        gameObject->SetActive(false);
        return;
    }
    StartAnim();
    tween::Scale(obj->transform, 1.2f, 0.4f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void HandScript::StartAnim() {
    StartRoutine("Anim", Anim());
}

// Works in the hand's local space, while Anim moves this component's own transform; a missing pose
// is skipped.
void HandScript::Pose(const Transform* pose, float duration) {
    if (!hand || !pose) return;
    tween::LocalMove(hand.get(), pose->localPosition(), duration).SetEase(Ease::OutBack);
    tween::LocalRotate(hand.get(), pose->localRotation(), duration).SetEase(Ease::OutBack);
}

// The waits add up to 1.8 + 2.4 + 1.6 + 2.4 = 8.2 seconds, which kLoopSeconds must match. Each is
// longer than the tween before it, leaving a short rest.
Routine HandScript::Anim() {
    // The object or box may vanish mid-loop; the tween targets are read when each step starts.
    auto objPos = [this] { return obj ? obj->transform->position() : transform->position(); };
    auto boxPos = [this] { return box ? box->transform->position() : transform->position(); };
    tween::Move(transform, objPos(), 1).SetEase(Ease::InOutSine);
    Pose(tap.get(), 1);
    co_await Wait(1.8f);
    tween::Move(transform, boxPos() + glm::vec3(0, 1.4f, 0), 2).SetEase(Ease::InOutSine);
    co_await Wait(2.4f);
    tween::Move(transform, boxPos() + glm::vec3(0, 2.4f, 0), 1).SetEase(Ease::InOutSine);
    Pose(release.get(), 1);
    co_await Wait(1.6f);
    tween::Move(transform, objPos() + glm::vec3(0, 1, 0), 2).SetEase(Ease::InOutSine);
    co_await Wait(2.4f);
    StartAnim();
}
