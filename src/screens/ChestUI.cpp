/*
 * Handles a tap on one chest tile and shows what it held. OpenChest passes the tap to the panel
 * when a key is left, and the panel calls back into GetReward within the same call. GetReward both
 * pays the prize and swaps the tile's look.
 */
#include "screens/ChestUI.h"

#include <memory>
#include <string>

#include "fx/CoinFlight.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/Service.h"
#include "platform/tween/Tween.h"
#include "screens/ChestPanel.h"
#include "services/AudioManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr float kPopSeconds = 2.0f;

void SetActive(const Ref<GameObject>& go, bool value) {
    if (go) go->SetActive(value);
}
}  // namespace

void ChestUI::OpenChest() {
    if (GameMaster::keyCount <= 0) {
        AudioManager::Sound(&AudioManager::wrongSFX).Play();
    } else if (mainPanel) {
        mainPanel->OpenChest(this);
    }
    // Replaces an entrance pop still running or waiting on its delay; a refused tap pops the tile
    // too.
    tween::Kill(transform);
    transform->SetLocalScale({0, 0, 0});
    tween::Scale(transform, 1, kPopSeconds).SetEase(Ease::OutElastic);
}

void ChestUI::GetReward(RewardModel _model, int _count) {
    SetActive(chestBtn, false);
    SetActive(money, false);
    SetActive(obj, false);
    if (_model == RewardModel::obj) {
        SetActive(obj, true);
        if (!GameMaster::keyObjOwn) GameMaster::keyObjOwn.emplace();
        // Read before Add, so the picture shown and the entry recorded are the same object.
        const int index = GameMaster::keyObjOwn->Count();
        if (objSprite) objSprite->sprite = ChestPanel::KeyObjectPicture(index);
        GameMaster::keyObjOwn->Add(index);
        GameMaster::SaveIfPresent();
    } else {
        SetActive(money, true);
        if (moneyTxt) moneyTxt->text = GameMaster::GetDollarSign() + std::to_string(_count);
        // Taken before the payment, so the flight gets the real balances on both sides.
        const int before = GameMaster::coin;
        IfPresent(GameController::_Instance, &GameController::AddMoney, _count);
        // Over the chest panel's dim the chip stands on the top bar, clear of the panel's title.
        CoinFlight::Pay(money ? money->transform : transform, before, GameMaster::coin,
                        CoinFlight::Place::Bar);
    }
}
