/*
 * Fixes the level's payout when the panel opens and pays it out when collected. OnEnable fills the
 * gift gauge and stores the amount in tmpMoney, which both price labels and GetMoney then use.
 * ShowAd only requests the ad; the tripling happens in GetMoney when it is called with true.
 */
#include "screens/CompletePanel.h"

#include <string>

#include "fx/CoinFlight.h"
#include "level/LevelController.h"
#include "platform/core/Saturating.h"
#include "platform/core/Service.h"
#include "platform/i18n/Localization.h"
#include "screens/WindowManager.h"
#include "services/AdvertisementManager.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr int kTriple = 3;

void SetText(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}
}  // namespace

void CompletePanel::OnEnable() {
    GameController* controller = GameController::_Instance.get();
    if (controller) {
        if (giftHolder) giftHolder->SetActive(controller->IsSpecialRemains());
        // A gift that is ready keeps this full gauge; otherwise the share collected so far
        // replaces it.
        float fraction = 1;
        if (controller->CanShowGift()) {
            SetText(percentTxt, Localization::Get("ready"));
        } else {
            const int max = controller->MaxGiftBoxCount();
            fraction = static_cast<float>(GameMaster::giftBoxCount) / static_cast<float>(max);
            // Whole percent, cut down: in integers so 7 of 10 cannot read 69%.
            SetText(percentTxt, std::to_string(GameMaster::giftBoxCount * 100 / max) + "%");
        }
        if (filler) filler->SetFillAmount(fraction);
    }
    const LevelController* level = LevelController::_Instance.get();
    // Kept as a copy because GetMoney clears sessionCoin. A find-one level pays its own sum
    // instead of the session's coins.
    tmpMoney = level && level->findOne ? level->findOneMoney : GameMaster::sessionCoin;
    SetText(monetTxt, GameMaster::GetDollarSign() + std::to_string(tmpMoney));
    // The same saturating product as in GetMoney, so the label matches the sum handed over: 120
    // shows 360, and a huge payout stops at the limit instead of wrapping.
    SetText(x3Txt, GameMaster::GetDollarSign() + std::to_string(SaturatingMul(tmpMoney, kTriple)));
}

void CompletePanel::GetMoney(bool _multi) {
    GameController* controller = GameController::_Instance.get();
    const int before = GameMaster::coin;
    if (controller) controller->AddMoney(_multi ? SaturatingMul(tmpMoney, kTriple) : tmpMoney);
    const int after = GameMaster::coin;
    // Cleared before the save, so these coins do not carry over into a later payout.
    GameMaster::sessionCoin = 0;
    GameMaster::SaveIfPresent();
    if (controller) controller->ShowStand();
    // From the payout's words to the money chip, over whatever came next: on the top bar when the chest
    // opened over it, over the menu's own money after a find-one level.
    const WindowManager* windows = WindowManager::_Instance.get();
    // Read only after ShowStand, which may change what is on screen. An open window takes
    // precedence over the menu.
    const bool panelNext = windows && windows->isWindowOpen;
    const bool menuNext = windows && windows->startPanel && windows->startPanel->activeInHierarchy();
    CoinFlight::Pay(monetTxt ? monetTxt->transform : nullptr, before, after,
                    panelNext  ? CoinFlight::Place::Bar
                    : menuNext ? CoinFlight::Place::Menu
                               : CoinFlight::Place::Own);
    AudioManager::Sound(&AudioManager::moneySFX).Play();
    IfPresent(ParticleManager::_Instance, &ParticleManager::PlayMoneyCamParticle);
}

void CompletePanel::ShowAd() {
    IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowReward, "x3Money");
}
