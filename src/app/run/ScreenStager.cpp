#include "app/run/ScreenStager.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "level/LevelController.h"
#include "platform/android/AdSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "screens/ChestPanel.h"
#include "screens/ChestUI.h"
#include "screens/DailyTasks.h"
#include "screens/ShopScript.h"
#include "screens/WindowManager.h"
#include "services/AdvertisementManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr const char* kScreens[] = {
    "loading", "start", "tutorial", "play",   "bonus", "findone",   "payout", "complete", "chest", "pause",
    "failed",  "stand", "shop",     "themes", "daily", "dailydone", "notify", "quit",     "reset", "ad"};
constexpr int kLevel = 6;
constexpr int kCoins = 1250;
constexpr int kGiftSteps = 7;
// The chests opened for the picture: a corner, the middle and the opposite corner.
constexpr int kOpened[] = {0, 4, 8};
// Seconds of game time for the motion after a screen's last step to end (panels, pops, counters).
constexpr double kSettle = 3.0;
// The level's end comes by then, whether or not a batch of boxes has been filled.
constexpr double kLastFill = 40.0;
// The longest a staging waits for its screen.
constexpr double kGiveUp = 120.0;
}  // namespace

ScreenStager::ScreenStager(std::string screen, bool banner) : screen_(std::move(screen)), banner_(banner) {}

const std::vector<std::string>& ScreenStager::Names() {
    static const std::vector<std::string> names(std::begin(kScreens), std::end(kScreens));
    return names;
}

bool ScreenStager::Valid(const std::string& screen) {
    return std::find(Names().begin(), Names().end(), screen) != Names().end();
}

bool ScreenStager::Once(const char* step) {
    if (std::find(done_.begin(), done_.end(), step) != done_.end()) return false;
    done_.emplace_back(step);
    return true;
}

void ScreenStager::StagePlayer() {
    // The tutorial belongs to a new player; every other screen to one a few levels in.
    if (screen_ == "tutorial") return;
    GameMaster::level = kLevel;
    GameMaster::coin = kCoins;
    GameMaster::giftBoxCount = kGiftSteps;
    GameMaster::keyCount = screen_ == "chest" ? 3 : 1;
    GameMaster::levelObjCount = 0;
    GameMaster::notifAsked = screen_ != "notify";
    if (screen_ == "stand") GameMaster::giftBoxCount = std::min(40, GameMaster::giftCount * 5 + 10);
}

void ScreenStager::Tick() {
    if (!playerStaged_ && GameMaster::_Instance) {
        StagePlayer();
        playerStaged_ = true;
    }
    if (Time::timeAsDouble > kGiveUp) ready_ = true;
    if (!banner_)
        if (AdSdk* sdk = AdSdk::Current(); sdk && sdk->Screen().banner != 0) sdk->DislikeBanner(0);
    if (screen_ == "loading") {
        // The title and a part of the bar.
        if (Time::timeAsDouble > 1.2) ready_ = true;
        return;
    }
    if (!LevelController::_Instance || !WindowManager::_Instance || !GameController::_Instance) return;
    if (sceneAt_ < 0) sceneAt_ = Time::timeAsDouble;
    const double t = Time::timeAsDouble - sceneAt_;
    StageScene(t);
    if (settledAt_ >= 0 && t >= settledAt_ + kSettle) ready_ = true;
}

void ScreenStager::Settle(double t) {
    if (settledAt_ < 0) settledAt_ = t;
}

void ScreenStager::StageScene(double t) {
    LevelController& level = *LevelController::_Instance;
    WindowManager& windows = *WindowManager::_Instance;
    GameController& game = *GameController::_Instance;
    if (t < 0.5) return;
    if (screen_ == "start") Settle(t);
    // Level 1 starts by itself and teaches with the hand; the pour and the boxes take their time.
    if (screen_ == "tutorial" && t > 8) Settle(t);
    if (screen_ == "play" || screen_ == "pause" || screen_ == "complete" || screen_ == "payout" ||
        screen_ == "reset" || screen_ == "ad") {
        if (Once("start")) level.StartTheGame();
    }
    if (screen_ == "play" && t > 10) Settle(t);
    if (screen_ == "bonus" && Once("bonus")) level.StartBonusTime();
    if (screen_ == "findone" && Once("find")) level.StartFindOne();
    if ((screen_ == "bonus" || screen_ == "findone") && t > 8) Settle(t);
    if (screen_ == "pause" && t > 6 && Once("pause")) {
        windows.ShowPausePanel();
        Settle(t);
    }
    if (screen_ == "complete" || screen_ == "payout") {
        // The developer's fill, one box at a time, as quickly as the boxes come in, until a batch is
        // done and a box has left with its coins (the others follow within the level's end show); then
        // the level ends with what it has earned, as its last box would end it. A level ended before a
        // box has left would pay nothing.
        const bool earned = !level.containers.empty();
        if (t > 8 && !earned && level.isGameStarted && t >= nextFill_) {
            level.CompleteRandomBox();
            nextFill_ = t + 0.4;
        }
        if ((earned || t >= kLastFill) && level.isGameStarted && Once("end")) {
            endedAt_ = t;
            level.LevelComplete();
        }
        if (screen_ == "complete" && windows.levelCompletePanel &&
            windows.levelCompletePanel->activeInHierarchy())
            Settle(t);
        // The boxes of the grid open, with the words over them; the coins come later.
        if (screen_ == "payout" && !level.completeBoxes.empty() && endedAt_ >= 0 && t > endedAt_ + 7 + 1)
            Settle(t);
    }
    if (screen_ == "failed") {
        if (Once("find")) level.StartFindOne();
        if (t > 6 && Once("fail")) {
            windows.ShowFailePanel();
            Settle(t);
        }
    }
    if ((screen_ == "shop" || screen_ == "themes") && Once("shop")) windows.ShowShopPanel();
    if (screen_ == "shop" && t > 1) Settle(t);
    if (screen_ == "themes" && t > 2 && windows.shopPanel && Once("themes")) {
        if (auto* shop = windows.shopPanel->GetComponent<ShopScript>()) shop->NextPanel(1);
        Settle(t);
    }
    if ((screen_ == "daily" || screen_ == "dailydone") && Once("start")) level.StartTheGame();
    if (screen_ == "dailydone" && Once("done")) {
        // Every task done and not collected: the panel's collect buttons show.
        for (int i = 0; i < GameMaster::tasks.Count(); ++i) {
            TaskObject task = GameMaster::tasks[i];
            task.currentCount = task.maxCount;
            GameMaster::tasks.Set(i, task);
        }
        if (DailyTasks* daily = GameController::Daily()) daily->CheckIsDone();
    }
    if ((screen_ == "daily" || screen_ == "dailydone") && t > 3 && Once("daily")) {
        windows.ShowDailyPanel();
        Settle(t);
    }
    if (screen_ == "notify" && Once("notify")) {
        windows.ShowNotifPanel();
        Settle(t);
    }
    if (screen_ == "quit" && Once("quit")) {
        windows.ShowExitPanel();
        Settle(t);
    }
    if (screen_ == "reset" && t > 6 && Once("reset")) {
        windows.ShowPausePanel();
        windows.ShowResetPanel();
        Settle(t);
    }
    if (screen_ == "ad") {
        // A rewarded ad asked for during play once one has loaded: the card, its countdown and Skip. The
        // game stands still behind it, so the card settles on the clock the ad runs on.
        AdvertisementManager* ads = AdvertisementManager::_Instance.get();
        if (t > 6 && ads && ads->rewardedLoaded() && Once("ad")) {
            ads->CheckConnection();
            ads->ShowReward("bomb");
        }
        const AdSdk* sdk = AdSdk::Current();
        if (adShownAt_ < 0 && sdk && sdk->Screen().showing()) adShownAt_ = Time::unscaledTimeAsDouble;
        if (adShownAt_ >= 0 && Time::unscaledTimeAsDouble >= adShownAt_ + kSettle) ready_ = true;
    }
    if (screen_ == "stand" && Once("stand")) {
        game.ShowStand();
        Settle(t);
    }
    if (screen_ == "chest") {
        // Three keys: the stand opens the chest, as after a level's payout.
        if (Once("chest")) game.ShowStand();
        if (t > 3 && windows.keyPanel && Once("open")) {
            auto* panel = windows.keyPanel->GetComponent<ChestPanel>();
            for (int i : kOpened)
                if (panel && i < static_cast<int>(panel->chests.size()) &&
                    panel->chests[static_cast<size_t>(i)])
                    if (auto* tile = panel->chests[static_cast<size_t>(i)]->GetComponent<ChestUI>())
                        tile->OpenChest();
            Settle(t);
        }
    }
}
