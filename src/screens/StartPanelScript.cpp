/*
 * Fills the start panel from the saved state each time it is enabled: captions first, then the
 * gift bar, then the find-one button. SetMoneyTxt stands apart from that pass and is called by
 * whoever changes the coins.
 */
#include "screens/StartPanelScript.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"
#include "platform/tween/Tween.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
// The find-one levels open at this level; the button pulses on it to announce them.
constexpr int kFindOneLevel = 5;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.8f;
}  // namespace

void StartPanelScript::OnEnable() {
    // A nonzero object count means a level is under way, so the caption offers to continue it.
    if (playTxt)
        playTxt->text = Localization::Get(GameMaster::levelObjCount != 0 ? "tapToContinue" : "tapToPlay");
    if (lvlTxt) lvlTxt->text = Localization::Format("lvlNum", std::to_string(GameMaster::level));
    SetGiftProgress();
    SetFindButton();
}

void StartPanelScript::SetGiftProgress() {
    GameController* controller = GameController::_Instance.get();
    if (!controller) return;
    const int max = controller->MaxGiftBoxCount();
    // The gift button opens on an exact match with the maximum. At 3 of 5 the text reads 3/5 and
    // the bar stands at 0.6.
    isDone = max == GameMaster::giftBoxCount;
    if (controller->IsSpecialRemains()) {
        if (giftBtn) giftBtn->interactable = isDone;
        if (boxCountTxt)
            boxCountTxt->text = isDone ? Localization::Get("getIt")
                                       : std::to_string(GameMaster::giftBoxCount) + "/" + std::to_string(max);
        if (filler)
            filler->SetFillAmount(static_cast<float>(GameMaster::giftBoxCount) / static_cast<float>(max));
    } else {
        if (boxCountTxt) boxCountTxt->text = Localization::Get("comingSoon");
        if (filler) filler->SetFillAmount(0);
        if (giftBtn) giftBtn->interactable = false;
    }
}

void StartPanelScript::SetFindButton() {
    // At level 4 the button is locked and names level 5; at 5 it opens and pulses; from 6 on it is
    // open and still.
    isDone = GameMaster::level >= kFindOneLevel;
    if (!findBtn) return;
    findBtn->interactable = isDone;
    if (findCountTxt)
        findCountTxt->text = isDone ? Localization::Get("findOne")
                                    : Localization::Format("unlock", std::to_string(kFindOneLevel));
    Transform* t = findBtn->transform;
    // The pulse loops without end, so an earlier one is stopped before another can start on the
    // same transform. The scale is then reset, since a stopped pulse can leave it anywhere between
    // 1 and 1.1.
    tween::Kill(t);
    t->SetLocalScale({1, 1, 1});
    if (GameMaster::level == kFindOneLevel)
        tween::Scale(t, kPulseScale, kPulseSeconds).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

void StartPanelScript::SetMoneyTxt() {
    if (moneyTxt) moneyTxt->text = GameMaster::GetDollarSign() + std::to_string(GameMaster::coin);
}
