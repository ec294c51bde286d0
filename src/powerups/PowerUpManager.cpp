/*
 * Counts play time toward two kinds of offer and carries out the grants. Update advances tmpTimer
 * and tmpFlyTimer only in a started, non-bonus level past the first, with an ad ready, no window
 * open and no button on offer. Showing a button raises the show flag, which holds both clocks
 * until ClearAllButtons lowers it.
 */
#include "powerups/PowerUpManager.h"

#include <string>

#include "level/LevelController.h"
#include "platform/core/GameObject.h"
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
    if (AudioManager::_Instance) AudioManager::_Instance->magnetSFX.Play();
}

void AskForAd(const char* mode) {
    if (AdvertisementManager::_Instance) AdvertisementManager::_Instance->ShowReward(mode);
}

bool Active(const Ref<GameObject>& go) {
    return go && go->activeSelf();
}

void Show(const Ref<GameObject>& go) {
    if (go) go->SetActive(true);
}
}  // namespace

void PowerUpManager::Pour(const Template& _go) {
    if (LevelController::_Instance) LevelController::_Instance->AddNewObject(_go);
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

// Also restarts the button clock, so the next offer is a full kOfferSeconds of counted play away.
// The flying reward's clock keeps its value.
void PowerUpManager::ClearAllButtons() {
    for (auto& p : powerups)
        if (p) p->SetActive(false);
    tmpTimer = 0;
    show = false;
}

// Goes further than ClearAllButtons: the helper hand and flying rewards are hidden too.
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
    const bool adReady = AdvertisementManager::_Instance && AdvertisementManager::_Instance->isReady;
    const bool panelOpen = WindowManager::_Instance && WindowManager::_Instance->isWindowOpen;
    // A failed condition pauses both clocks without resetting them.
    if (!lc || lc->bonusLevel || !adReady || panelOpen || show || !lc->isGameStarted) return;

    // Time with the helper hand out does not count toward the next button, nor time with a coin or
    // key in flight toward the next flying reward.
    if (!Active(helperHand)) tmpTimer += Time::deltaTime;
    if (!Active(flyCoin) && !Active(flyKey)) tmpFlyTimer += Time::deltaTime;

    const float d = ABTest_Script::_Instance ? ABTest_Script::_Instance->GetAsFloat("delayBetweenFlies") : 0;
    // The flying reward's delay is meant in real seconds; play runs at time scale 2.
    if (tmpFlyTimer >= 2 * d) {
        tmpFlyTimer = 0;
        // With three keys held it is always a coin; otherwise a draw above 0.7 gives a key, about
        // three times in ten.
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
            // The upper bound is exclusive, so the index stays inside the list.
            Show(powerups[static_cast<size_t>(Random::Range(0, static_cast<int>(powerups.size())))]);
        }
        show = true;
    }
}
