/*
 * Pays a reward by looking its mode up in one table, where each row holds the analytics event, the
 * function that grants it and, for some, a test of whether it can still be taken. Grant runs that
 * test first, then records, then pays, and last tells the listeners of PowerUpManager. The grant
 * functions only pass the work on to the managers and panels concerned, and skip those that are
 * absent.
 */
#include "services/RewardRouting.h"

#include <glm/vec3.hpp>
#include <string_view>

#include "fx/CoinFlight.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/log/Debug.h"
#include "powerups/PowerUpManager.h"
#include "screens/ChestPanel.h"
#include "screens/CompletePanel.h"
#include "screens/DailyTasks.h"
#include "screens/ShopScript.h"
#include "screens/WindowManager.h"
#include "services/AnalyticsManager.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr int kFullKeys = 3;
constexpr int kFlyCoinMoney = 200;
constexpr float kFlyCoinTextSeconds = 2;

WindowManager* Windows() {
    return WindowManager::_Instance.get();
}

// The component on one of the window manager's panels, if the panel is there.
template <class T>
T* PanelComponent(Ref<GameObject> WindowManager::*panel) {
    // Does not ask whether the panel is showing; that is left to PanelShown.
    WindowManager* windows = Windows();
    if (!windows) return nullptr;
    const Ref<GameObject>& go = windows->*panel;
    return go ? go->GetComponent<T>() : nullptr;
}

bool PanelShown(Ref<GameObject> WindowManager::*panel) {
    WindowManager* windows = Windows();
    // A panel that is active itself but sits under a hidden parent counts as not shown.
    return windows && windows->*panel && (windows->*panel)->activeInHierarchy();
}

PowerUpManager* PowerUps() {
    return PowerUpManager::_Instance.get();
}
GameController* Controller() {
    return GameController::_Instance.get();
}
void MoneyEffects() {
    IfPresent(ParticleManager::_Instance, &ParticleManager::PlayMoneyCamParticle);
    AudioManager::Sound(&AudioManager::moneySFX).Play();
}

void Bomb() {
    if (PowerUps()) PowerUps()->AddBomb();
}
void Magnet() {
    if (PowerUps()) PowerUps()->AddMagnet();
}
void HelperHand() {
    if (PowerUps()) PowerUps()->HelperHandShow();
}
void ShopMoney() {
    if (Controller()) Controller()->AddMoney(ShopScript::kAdCoins);
    MoneyEffects();
    if (auto* shop = PanelComponent<ShopScript>(&WindowManager::shopPanel)) shop->NextPanel(0);
}
bool TripleMoneyTaken() {
    // A verdict that arrives after the panel has paid out (or was left) must not pay the level again.
    if (PanelShown(&WindowManager::levelCompletePanel)) return true;
    Debug::LogWarning("The tripled payout arrived after the level-complete panel closed; nothing is paid");
    return false;
}
void TripleMoney() {
    if (auto* complete = PanelComponent<CompletePanel>(&WindowManager::levelCompletePanel))
        complete->GetMoney(true);
}
void DailyTask() {
    if (Controller() && Controller()->daily) Controller()->daily->Collect(true);
}
void Key() {
    // Fills the keys whatever the count was, so 1 becomes 3; FlyKey adds a single key instead. Set
    // before SetPanel, so the chest panel finds the new count.
    GameMaster::keyCount = kFullKeys;
    if (auto* chest = PanelComponent<ChestPanel>(&WindowManager::keyPanel)) chest->SetPanel();
}
void Gift() {
    if (Controller()) Controller()->GiftClaimed();
}
void FlyCoin() {
    // Read before the money is added, because the coin flight needs both ends: from 350 coins it
    // is given 350 and 550. The end is read back from GameMaster, as the sum saturates and can
    // rise by less than 200.
    const int before = GameMaster::coin;
    if (Controller()) Controller()->AddMoney(kFlyCoinMoney);
    IfPresent(ParticleManager::_Instance, [before](ParticleManager& p) {
        // Shown before the flight starts, since the coins leave from the holder that this call
        // places and activates.
        p.TextParticleShow("+" + GameMaster::GetDollarSign() + std::to_string(kFlyCoinMoney),
                           kFlyCoinTextSeconds);
        // Out of the floating words to the money chip.
        CoinFlight::Pay(p.textHolder ? p.textHolder->transform : nullptr, before, GameMaster::coin);
    });
    MoneyEffects();
}
void FlyKey() {
    // The count goes up at once, while the icons are refreshed by the key routine when its flight
    // ends.
    if (Controller()) Controller()->AddKey(1);
    IfPresent(ParticleManager::_Instance, &ParticleManager::KeyParticlePlay, glm::vec3(0, 0, 0));
}
bool ResumeTaken() {
    // Seconds bought for a level that has since been left would start its timer in the menu.
    if (PanelShown(&WindowManager::levelFailedPanel)) return true;
    Debug::LogWarning("The extra seconds arrived after the level-failed panel closed; nothing is granted");
    return false;
}
void Resume() {
    IfPresent(LevelController::_Instance, &LevelController::ResumeTime);
}

// The texts are views and own nothing, which suits the string literals of the table.
struct Route {
    std::string_view mode;
    std::string_view event;
    // Must be set in every row, as Grant calls it without a test.
    void (*grant)();
    // Whether the game can take the reward now; none: always.
    bool (*taken)() = nullptr;
};

// Mode names must be unique, because Find returns the first match. A new reward needs its row here
// and, if its panel can close before the ad's verdict arrives, a test as the fourth entry.
constexpr Route kRoutes[] = {
    {"bomb", "RV_Bomb", Bomb},
    {"magnet", "RV_Magnet", Magnet},
    {"helperHand", "RV_Hand", HelperHand},
    {"shopMoney", "RV_ShopMoney", ShopMoney},
    {"x3Money", "RV_CMoney", TripleMoney, TripleMoneyTaken},
    {"dailyTask", "RV_DailyTask", DailyTask},
    {"key", "RV_Key", Key},
    {"gift", "RV_Gift", Gift},
    {"fly_coin", "RV_FlyCoin", FlyCoin},
    {"fly_key", "RV_FlyKey", FlyKey},
    {"resume", "RV_Resume", Resume, ResumeTaken},
};

// The pointer leads into the constant table, so it stays valid for the whole run; null means no
// such mode.
const Route* Find(const std::string& mode) {
    for (const Route& route : kRoutes)
        if (route.mode == mode) return &route;
    return nullptr;
}
}  // namespace

std::string RewardRouting::EventOf(const std::string& mode) {
    const Route* route = Find(mode);
    return route ? std::string(route->event) : std::string();
}

RewardRouting::Result RewardRouting::Grant(const std::string& mode) {
    const Route* route = Find(mode);
    // An unknown mode has no route and passes this line, so it is still counted below before
    // NoSuchMode is returned.
    if (route && route->taken && !route->taken()) return Result::Refused;
    IfPresent(AnalyticsManager::_Instance, &AnalyticsManager::Log_Event, "AllRewardsCount");
    if (!route) return Result::NoSuchMode;
    if (AnalyticsManager* analytics = AnalyticsManager::_Instance.get()) {
        // The logging calls take a std::string, and a string_view does not convert to one by
        // itself.
        const std::string event(route->event);
        // The gift's event carries the index of the special item on offer, the same one that
        // GiftClaimed then records as owned.
        if (route->mode == "gift")
            analytics->LogWithOneParameter(event, "Index",
                                           std::to_string(GameMaster::currentSpecialIterator));
        else
            analytics->Log_Event(event);
    }
    route->grant();
    // Comes after the grant, so listeners already see the new state.
    if (PowerUpManager* pm = PowerUps()) pm->rewardGranted.Invoke(mode);
    return Result::Paid;
}
