#include "services/RewardRouting.h"

#include "platform/core/GameObject.h"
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
    if (mode == "dailyTask") {
        if (GameController::_Instance && GameController::_Instance->daily)
            GameController::_Instance->daily->Collect(true);
        return true;
    }
    return false;
}
