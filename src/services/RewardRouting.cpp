#include "services/RewardRouting.h"

#include "platform/core/GameObject.h"
#include "powerups/PowerUpManager.h"
#include "screens/ChestPanel.h"
#include "screens/CompletePanel.h"
#include "screens/DailyTasks.h"
#include "screens/ShopScript.h"
#include "screens/WindowManager.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr int kFullKeys = 3;
constexpr int kFlyCoinMoney = 200;
constexpr float kFlyCoinTextSeconds = 2.0f;

template <class T>
T* PanelComponent(Ref<GameObject> WindowManager::*panel) {
    WindowManager* windows = WindowManager::_Instance.get();
    if (!windows) return nullptr;
    const Ref<GameObject>& go = windows->*panel;
    return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

bool RewardRouting::Grant(const std::string& mode) {
    if (mode == "x3Money") {
        if (auto* complete = PanelComponent<CompletePanel>(&WindowManager::levelCompletePanel))
            complete->GetMoney(true);
        return true;
    }
    if (mode == "shopMoney") {
        if (GameController::_Instance) GameController::_Instance->AddMoney(ShopScript::kAdCoins);
        if (ParticleManager::_Instance) ParticleManager::_Instance->PlayMoneyCamParticle();
        if (AudioManager::_Instance) AudioManager::_Instance->moneySFX.Play();
        if (auto* shop = PanelComponent<ShopScript>(&WindowManager::shopPanel)) shop->NextPanel(0);
        return true;
    }
    if (mode == "key") {
        GameMaster::keyCount = kFullKeys;
        if (auto* chest = PanelComponent<ChestPanel>(&WindowManager::keyPanel)) chest->SetPanel();
        return true;
    }
    if (mode == "gift") {
        if (GameController::_Instance) GameController::_Instance->GiftClaimed();
        return true;
    }
    if (mode == "bomb" || mode == "magnet" || mode == "helperHand") {
        PowerUpManager* powerUps = PowerUpManager::_Instance.get();
        if (!powerUps) return true;
        if (mode == "bomb") powerUps->AddBomb();
        if (mode == "magnet") powerUps->AddMagnet();
        if (mode == "helperHand") powerUps->HelperHandShow();
        return true;
    }
    if (mode == "fly_coin") {
        if (GameController::_Instance) GameController::_Instance->AddMoney(kFlyCoinMoney);
        if (ParticleManager* pm = ParticleManager::_Instance.get()) {
            pm->TextParticleShow("+" + GameMaster::GetDollarSign() + std::to_string(kFlyCoinMoney),
                                 kFlyCoinTextSeconds);
            pm->PlayMoneyCamParticle();
        }
        if (AudioManager::_Instance) AudioManager::_Instance->moneySFX.Play();
        return true;
    }
    if (mode == "fly_key") {
        if (GameController::_Instance) GameController::_Instance->AddKey(1);
        if (ParticleManager::_Instance) ParticleManager::_Instance->KeyParticlePlay({0, 0, 0});
        return true;
    }
    if (mode == "dailyTask") {
        if (GameController::_Instance && GameController::_Instance->daily)
            GameController::_Instance->daily->Collect(true);
        return true;
    }
    return false;
}
