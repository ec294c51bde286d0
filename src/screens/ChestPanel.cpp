/*
 * Deals nine fresh tiles on each visit and decides what each opened tile pays. A tile calls
 * OpenChest, which spends a key, picks the prize from the number of chests left, hands it back
 * through the tile's GetReward and then lets SetPanel choose the controls to show. The keys and
 * the list of owned objects live in GameMaster and outlast the visit, while the chest count and
 * the best-prize flag start over in OnEnable.
 */
#include "screens/ChestPanel.h"

#include <cmath>
#include <memory>

#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/Service.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "screens/ChestUI.h"
#include "screens/WindowManager.h"
#include "services/AdvertisementManager.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr float kTilePopSeconds = 1.0f;
constexpr float kTilePopStagger = 0.05f;
constexpr float kKeyPopSeconds = 1.0f;
// The best prize may come from the fourth chest on, with this chance each, and surely with the seventh.
constexpr float kEarlyBestPrizeDraw = 0.8f;

void SetActive(const Ref<GameObject>& go, bool value) {
    if (go) go->SetActive(value);
}

// Icons pop again on every refresh; an earlier pop still running must not fight the new one.
void PopIn(Transform* t, float seconds, float delay = 0) {
    tween::Kill(t);
    t->SetLocalScale({0, 0, 0});
    tween::Scale(t, 1, seconds).SetDelay(delay).SetEase(Ease::OutBack);
}

// Halves go to the even neighbour (the default rounding mode).
int RoundEven(float value) {
    // For example 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

void PlayMoneyParticle() {
    IfPresent(ParticleManager::_Instance, &ParticleManager::PlayMoneyCamParticle);
}
}  // namespace

SpriteHandle ChestPanel::KeyObjectPicture(int index) {
    const LevelController* level = LevelController::_Instance.get();
    // The index is often the owned count, which equals the catalogue size once everything is
    // owned, so the upper bound matters here.
    if (!level || index < 0 || index >= static_cast<int>(level->keyTemplates.size())) return nullptr;
    GameObject* prototype = level->keyTemplates[static_cast<size_t>(index)].prototype();
    const ObjScript* obj = prototype ? prototype->GetComponentInChildren<ObjScript>(true) : nullptr;
    // Images take a writable handle because the renderer stores its texture in the sprite.
    return obj ? std::const_pointer_cast<Sprite>(obj->picture) : nullptr;
}

bool ChestPanel::AllKeyObjectsOwned() {
    const int templates = PresentOr(LevelController::_Instance, 0, [](LevelController& lc) {
        return static_cast<int>(lc.keyTemplates.size());
    });
    // Without an owned list the answer is no, so callers create the list first. Without a level
    // the catalogue counts as 0, so an existing list passes and the best prize becomes money.
    return GameMaster::keyObjOwn && GameMaster::keyObjOwn->Count() >= templates;
}

void ChestPanel::OnEnable() {
    remainsChest = kChestCount;
    objGet = false;
    for (const Ref<GameObject>& tile : chests)
        if (tile) Destroy(tile.get());
    chests.clear();
    CreateTiles();
    SetPanel();
    ShowBestPrize();
}

void ChestPanel::CreateTiles() {
    if (!chestUITemplate.valid()) return;
    for (int i = 0; i < kChestCount; ++i) {
        GameObject* tile = chestUITemplate.Instantiate(chestHolder.get());
        if (!tile) continue;
        chests.push_back(tile);
        if (auto* ui = tile->GetComponent<ChestUI>()) ui->mainPanel = this;
        // Tiles start 0.05 s apart, so the ninth waits 8 × 0.05 = 0.4 s and settles at 1.4 s.
        PopIn(tile->transform, kTilePopSeconds, static_cast<float>(i) * kTilePopStagger);
    }
}

void ChestPanel::ShowBestPrize() {
    SetActive(bestPrize, false);
    SetActive(bestPrizeMoney, false);
    // Must come before the ownership test and the Count below, which both need the list to exist.
    if (!GameMaster::keyObjOwn) GameMaster::keyObjOwn.emplace();
    if (AllKeyObjectsOwned()) {
        SetActive(bestPrizeMoney, true);
    } else {
        SetActive(bestPrize, true);
        // Objects are won in catalogue order, so the count is the index of the next one: with 3
        // owned, entry 3 is shown.
        if (bestSprite) bestSprite->sprite = KeyObjectPicture(GameMaster::keyObjOwn->Count());
    }
}

void ChestPanel::SetPanel() {
    SetActive(rvBtn, true);
    SetActive(noThanksBtn, true);
    SetActive(doneBtn, false);
    // Tested before the keys, so that keys left over after the ninth chest cannot hide the done
    // button.
    if (remainsChest <= 0) {
        SetActive(keyPanel, false);
        SetActive(buttonsPanel, true);
        SetActive(rvBtn, false);
        SetActive(noThanksBtn, false);
        SetActive(doneBtn, true);
    } else if (GameMaster::keyCount > 0) {
        SetActive(keyPanel, true);
        SetActive(buttonsPanel, false);
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
            const Ref<GameObject>& key = keys[static_cast<size_t>(i)];
            if (!key) continue;
            // With 2 keys, icons 0 and 1 show and the rest hide; keys beyond the number of icons
            // are simply not drawn.
            if (i <= GameMaster::keyCount - 1) {
                key->SetActive(true);
                PopIn(key->transform, kKeyPopSeconds);
            } else {
                key->SetActive(false);
            }
        }
    } else {
        SetActive(keyPanel, false);
        SetActive(buttonsPanel, true);
    }
}

void ChestPanel::OpenChest(ChestUI* _cUI) {
    if (GameMaster::keyCount <= 0 || !_cUI) return;
    GameMaster::keyCount -= 1;
    // The top bar shows the keys left as soon as one is spent, not only at the next level.
    WindowManager::RefreshKeyHolder();
    remainsChest -= 1;
    // Already lowered for this chest: the first three openings see 8, 7 and 6, the next three 5, 4
    // and 3, and the seventh sees 2.
    const int r = remainsChest;
    int coins = 0;
    bool best = false;
    if (r >= 6) {
        // Pays 10 to 40 in tens. Rounding gives the two end values half the share of the middle
        // ones.
        coins = 10 * RoundEven(Random::Range(1.0f, 4.0f));
    } else if (r >= 3) {
        // The constant is a threshold to be exceeded, so with draws spread evenly over 0 to 1
        // about one chest in five pays the best prize here. Once it is given, these chests pay 10
        // to 70 coins.
        if (Random::value() > kEarlyBestPrizeDraw && !objGet)
            best = true;
        else
            coins = 10 * RoundEven(Random::Range(1.0f, 7.0f));
    } else if (!objGet) {
        best = true;
    } else {
        coins = 10 * static_cast<int>(std::floor(Random::Range(1.0f, 10.0f)));
    }

    if (best) {
        GiveBestPrize(*_cUI);
    } else {
        _cUI->GetReward(RewardModel::money, coins);
        AudioManager::Sound(&AudioManager::moneySFX).Play();
        PlayMoneyParticle();
    }
    // Runs after the key and chest counts have changed, so spending the last key brings up the ad
    // offer and opening the last chest the done button.
    SetPanel();
}

void ChestPanel::GiveBestPrize(ChestUI& tile) {
    objGet = true;
    // Ownership is asked before GetReward, which adds to the list; asked afterwards, the final
    // object would already count as owned.
    if (AllKeyObjectsOwned()) {
        tile.GetReward(RewardModel::money, kBestPrizeMoney);
        AudioManager::Sound(&AudioManager::bonusTimeSFX).Play();
        PlayMoneyParticle();
    } else {
        tile.GetReward(RewardModel::obj, 1);
        AudioManager::Sound(&AudioManager::bonusTimeSFX).Play();
    }
}

void ChestPanel::RVKey() {
    IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowReward, "key");
}

void ChestPanel::NoThanks() {
    IfPresent(GameController::_Instance, &GameController::ShowStand);
}
