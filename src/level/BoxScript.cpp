/*
 * Takes a box from order to payout. GetIn slides it in and its completion leads to GetInEnd and
 * LidOut; AddToBox then counts objects, and Checking closes the box once the count is reached.
 * GetOut later slides it away, and GetOutEnd pays and destroys it. The tween callbacks hold a Ref
 * to the box, so one destroyed in mid-move is not called back. isDone is the latch: once set,
 * AddToBox takes nothing more.
 */
#include "level/BoxScript.h"

#include <algorithm>
#include <string>

#include "level/BoxInputDetector.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Saturating.h"
#include "platform/core/Transform.h"
#include "platform/loop/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Tween.h"
#include "screens/DailyTasks.h"
#include "screens/GiftProgress.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

void BoxScript::FillRequierements(Models _model, int _count) {
    maxCount = _count;
    model = _model;
    if (sr && LevelController::_Instance) sr->sprite = LevelController::_Instance->GetObjectSprite(_model);
    if (countTxt) countTxt->text = "0/" + std::to_string(maxCount);
}

bool BoxScript::CanAdd(const ObjScript& _obj) const {
    return !isDone && _obj.objName == model;
}

void BoxScript::GetIn(glm::vec3 endPos, float _delay) {
    // The sign is hidden by zero scale rather than switched off, so GetInEnd can grow it back with
    // a tween.
    if (info) info->transform->SetLocalScale({0, 0, 0});
    if (doneSprite) doneSprite->SetActive(false);
    tween::LocalMove(transform, endPos, 1)
        .SetDelay(_delay)
        .SetEase(Ease::OutSine)
        .OnComplete([self = Ref<BoxScript>(this)] {
            if (self) self->GetInEnd();
        });
    // The sound waits out the same delay as the slide, so both start together.
    StartRoutine("GetInDelay", GetInDelay(_delay));
}

Routine BoxScript::GetInDelay(float _delay) {
    co_await Wait(_delay);
    if (AudioManager::_Instance) AudioManager::_Instance->wooshSFX.Play();
}

void BoxScript::GetInEnd() {
    if (info) tween::Scale(info->transform, 1.0f, 1).SetDelay(0.5f).SetEase(Ease::OutElastic);
    LidOut();
}

void BoxScript::LidOut() {
    if (!lid) return;
    // Starts from the shut position, then slides 15 units along z before being switched off.
    lid->transform->SetLocalPosition({0, 0, 0});
    tween::LocalMove(lid->transform, {0, 0, 15}, 1)
        .SetEase(Ease::InSine)
        .OnComplete([self = Ref<BoxScript>(this)] {
            if (self) self->SetLeadDeactive();
        });
}

void BoxScript::SetLeadDeactive() {
    if (lid) lid->SetActive(false);
}

void BoxScript::AddToBox(ObjScript* _obj) {
    // Keeps a full box from counting past maxCount or closing twice.
    if (isDone || !_obj) return;
    _obj->isDone = true;
    if (inputParticle) inputParticle->Play();
    currentCount += 1;
    inBoxList.emplace_back(_obj);
    // Adds up the prices that GetOutEnd pays in a normal level.
    boxValue += _obj->price;
    // Takes the object off the level's list, matching by identity so that others of the same kind
    // stay.
    if (LevelController* lc = LevelController::_Instance.get())
        std::erase_if(lc->allObjects, [&](const Ref<ObjScript>& o) { return o.identity() == _obj; });
    if (body) {
        tween::Kill(body->transform);
        body->transform->SetLocalScale({1, 1, 1});
        tween::Scale(body->transform, glm::vec3(1, 0.8f, 1), 2).SetEase(Ease::Punch);
    }
    // May close the box and run LevelController::CheckBoxes before the daily task below is
    // counted.
    Checking();
    if (GameController::_Instance && GameController::_Instance->daily &&
        !GameController::_Instance->daily->isTodayDone)
        GameController::_Instance->daily->AddTaskCount(TaskMode::objectCollect, _obj->objName);
}

// With maxCount 3, the second object shows "2/3" and plays the correct sound; the third shows
// "3/3", sets isDone and closes the box.
void BoxScript::Checking() {
    if (countTxt) countTxt->text = std::to_string(currentCount) + "/" + std::to_string(maxCount);
    if (currentCount >= maxCount) {
        isDone = true;
        CloseLead();
    } else if (isDone) {
        // A box already marked done closes even when its count is below maxCount.
        CloseLead();
    } else if (AudioManager::_Instance) {
        AudioManager::_Instance->correctSFX.PlayWithPitch(0.8f, 1.2f);
    }
}

void BoxScript::CloseLead() {
    if (doneSprite) doneSprite->SetActive(true);
    if (lid) lid->SetActive(true);
    if (info) tween::Scale(info->transform, 0.0f, 1).SetEase(Ease::InBack);
    LidIn();
    // The two-second delay keeps the contents in view while the lid starts to drop.
    for (auto& o : inBoxList)
        if (o) ::Destroy(o->gameObject, 2);
    // The detector keeps a list of its own, so an object missing from inBoxList is still removed.
    if (boxInput)
        for (auto& o : boxInput->objs)
            if (o) ::Destroy(o.get(), 2);
    if (AudioManager::_Instance) AudioManager::_Instance->boxCompleteSFX.Play();
    if (ParticleManager::_Instance) ParticleManager::_Instance->PlayBoxCompleteParticle();
    // Called after the closing tweens and effects have been started, not after they finish.
    if (LevelController::_Instance) LevelController::_Instance->CheckBoxes();
}

void BoxScript::LidIn() {
    if (!lid) return;
    Transform* t = lid->transform;
    t->SetLocalPosition({0, 0, 15});
    // Zero scale hides the lid, already active, during the 0.4 s before it drops; it then grows as
    // it slides back from where LidOut left it.
    t->SetLocalScale({0, 0, 0});
    tween::LocalMove(t, {0, 0, 0}, 2).SetDelay(0.4f).SetEase(Ease::OutBounce);
    tween::Scale(t, 1.0f, 2).SetDelay(0.4f).SetEase(Ease::OutBounce);
}

void BoxScript::GetOut(glm::vec3 endPos, float _delay) {
    tween::LocalMove(transform, endPos, 1)
        .SetDelay(_delay)
        .SetEase(Ease::InSine)
        .OnComplete([self = Ref<BoxScript>(this)] {
            if (self) self->GetOutEnd();
        });
}

// Runs when the slide out ends. The payout depends on the level: a flat rate per object, a label
// only, or the summed prices.
void BoxScript::GetOutEnd() {
    LevelController* lc = LevelController::_Instance.get();
    if (lc && lc->gift) lc->gift->AddAmount(1);
    if (AudioManager::_Instance) AudioManager::_Instance->moneySFX.Play();
    std::string text;
    if (lc && lc->bonusLevel) {
        // Ten per object, so 7 objects pay 70. CloseLead destroys the objects but leaves their
        // entries in the list, so size() still gives the count. The saturating helpers hold at the
        // limit of int instead of wrapping.
        const int amount = SaturatingMul(10, static_cast<int>(inBoxList.size()));
        GameMaster::sessionCoin = SaturatingAdd(GameMaster::sessionCoin, amount);
        text = "+" + GameMaster::GetDollarSign() + std::to_string(amount);
    } else if (lc && lc->findOne) {
        // Only the label is made here; sessionCoin is left as it is.
        text = "+" + GameMaster::GetDollarSign() + std::to_string(lc->findOneMoney);
    } else {
        GameMaster::sessionCoin = SaturatingAdd(GameMaster::sessionCoin, boxValue);
        text = "+" + GameMaster::GetDollarSign() + std::to_string(boxValue);
    }
    if (ParticleManager::_Instance) {
        ParticleManager::_Instance->TextParticleShow(text, 2);
        ParticleManager::_Instance->PlayMoneyParticle();
    }
    // Reports the ordered amount, maxCount, rather than currentCount, and does so before the box
    // is destroyed.
    if (lc) lc->AddToCompleteContainer(model, maxCount);
    ::Destroy(gameObject);
}
