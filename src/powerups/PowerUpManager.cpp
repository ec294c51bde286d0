#include "powerups/PowerUpManager.h"

#include <string>

#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"
#include "services/AdvertisementManager.h"
#include "services/AudioManager.h"
#include "state/GameMaster.h"

namespace {
constexpr int kFullKeys = 3;

void PowerUpSound() {
    AudioManager::Sound(&AudioManager::magnetSFX).Play();
}

void AskForAd(const char* mode) {
    IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowReward, mode);
}

bool Active(const Ref<GameObject>& go) {
    return go && go->activeSelf();
}

void Show(const Ref<GameObject>& go) {
    if (go) go->SetActive(true);
}
}  // namespace

void PowerUpManager::Pour(const Template& _go) {
    IfPresent(LevelController::_Instance, &LevelController::AddNewObject, _go);
}

void PowerUpManager::AddMagnet() {
    PowerUpSound();
    Pour(magnet);
    ClearAllButtons();
}

void PowerUpManager::AddBomb() {
    PowerUpSound();
    Pour(bomb);
    ClearAllButtons();
}

void PowerUpManager::HelperHandShow() {
    ClearAllButtons();
    PowerUpSound();
    Show(helperHand);
}

void PowerUpManager::ShowMagnetRV() {
    AskForAd("magnet");
}

void PowerUpManager::ShowBombRV() {
    AskForAd("bomb");
}

void PowerUpManager::ShowHelperRV() {
    AskForAd("helperHand");
}

void PowerUpManager::ClearAllButtons() {
    for (auto& p : powerups)
        if (p) p->SetActive(false);
    tmpTimer = 0;
    show = false;
}

void PowerUpManager::ClearAll() {
    ClearAllButtons();
    for (auto* go : {&helperHand, &flyKey, &flyCoin})
        if (*go) (*go)->SetActive(false);
}

void PowerUpManager::Update() {
    if (Input::GetKeyDown(KeyCode::M)) AddMagnet();
    if (Input::GetKeyDown(KeyCode::B)) AddBomb();

    if (GameMaster::level == 1) return;

    LevelController* lc = LevelController::_Instance.get();
    const bool adReady = PresentOr(AdvertisementManager::_Instance, false, &AdvertisementManager::isReady);
    const bool panelOpen = PresentOr(WindowManager::_Instance, false, &WindowManager::isWindowOpen);
    if (!lc || lc->bonusLevel || !adReady || panelOpen || show || !lc->isGameStarted) return;

    if (!Active(helperHand)) tmpTimer += Time::deltaTime;
    if (!Active(flyCoin) && !Active(flyKey)) tmpFlyTimer += Time::deltaTime;

    const float d = ConfigFloat("delayBetweenFlies");
    // The flying reward's delay is meant in real seconds; play runs at time scale 2.
    if (tmpFlyTimer >= 2 * d) {
        tmpFlyTimer = 0;
        if (GameMaster::keyCount != kFullKeys && Random::value() > kKeyDraw)
            Show(flyKey);
        else
            Show(flyCoin);
    }

    if (tmpTimer >= kOfferSeconds) {
        tmpTimer = 0;
        if (lc->findOne) {
            if (!powerups.empty()) Show(powerups.front());
        } else if (!powerups.empty()) {
            Show(powerups[static_cast<size_t>(Random::Range(0, static_cast<int>(powerups.size())))]);
        }
        show = true;
    }
}
