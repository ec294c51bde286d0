#include "app/bot/AutoplayBotPanels.h"

#include <algorithm>
#include <string>
#include <utility>

#include "content/ButtonNames.h"
#include "level/LevelController.h"
#include "platform/android/AdSdk.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Button.h"
#include "screens/WindowManager.h"
#include "state/GameMaster.h"

namespace {
namespace buttonName = content::buttonName;
// The find control opens at this level; the bot knows it as a player knows the menu.
constexpr int kFindOneOpens = 5;
// Frames between two presses on panels: they take their time to pop in.
constexpr int kPanelFrames = 30;
}  // namespace

AutoplayBotPanels::AutoplayBotPanels(std::function<bool(Button&)> click, std::optional<uint64_t> findOneSeed)
    : click_(std::move(click)), findOneSeed_(findOneSeed) {}

bool AutoplayBotPanels::ClickNamed(std::initializer_list<const char*> names) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return false;
    for (Button* b : e->world().FindObjectsOfType<Button>()) {
        if (!b->interactable || !b->gameObject->activeInHierarchy()) continue;
        const std::string& n = b->gameObject->name;
        if (std::none_of(names.begin(), names.end(), [&](const char* want) { return n == want; })) continue;
        if (click_(*b)) return true;
    }
    return false;
}

bool AutoplayBotPanels::WatchAd(const std::function<void()>& stopPlaying) {
    const AdSdk* sdk = AdSdk::Current();
    const AdScreen screen = sdk ? sdk->Screen() : AdScreen{};
    if (!screen.showing()) return false;
    stopPlaying();
    // To its end: the close control comes when the reward is earned.
    if (screen.closable) ClickNamed({buttonName::kAdClose});
    return true;
}

bool AutoplayBotPanels::Answer(const std::function<void()>& stopPlaying) {
    WindowManager* wm = WindowManager::_Instance.get();
    // The level-complete panel waits for its payout even when a request over it was closed and took the
    // window flag down with it.
    const bool completeShown = wm && wm->levelCompletePanel && wm->levelCompletePanel->activeInHierarchy();
    const bool panelOpen = (wm && wm->isWindowOpen) || completeShown;
    Camera* main = Camera::main();
    const bool standShown = !main || !main->gameObject->activeInHierarchy();
    // The start panel is the first screen past level 1 and after leaving a level to the menu.
    LevelController* lc = LevelController::_Instance.get();
    const bool inMenu =
        wm && wm->startPanel && wm->startPanel->activeInHierarchy() && lc && !lc->isGameStarted;
    if (!panelOpen && !standShown && !inMenu) {
        idleFrames_ = 0;
        return false;
    }
    stopPlaying();
    if (++idleFrames_ % kPanelFrames != 0) return true;  // give panels time to pop in
    if (findOneWanted_ && wm && wm->pausePanel && wm->pausePanel->activeInHierarchy() &&
        ClickNamed({buttonName::kHome}))
        return true;
    // The rating request stands over the level-complete panel: it goes first.
    if (ClickNamed({buttonName::kLater})) return true;
    if (GameMaster::keyCount > 0 && ClickNamed({buttonName::kChest})) return true;
    // The tripled payout when an ad can show (its control is enabled only then).
    if (completeShown && !tripleAsked_ && ClickNamed({buttonName::kTriple})) {
        tripleAsked_ = true;
        return true;
    }
    if (ClickNamed({buttonName::kCollect, buttonName::kContinue, buttonName::kNoThanks, buttonName::kDone,
                    buttonName::kClose, buttonName::kNotNow}))
        return true;
    if (inMenu && !panelOpen) {
        if (TakesFindOne() && ClickNamed({buttonName::kFindOne})) {
            findOneWanted_ = false;
            return true;
        }
        ClickNamed({buttonName::kPlay});
    }
    return true;
}

bool AutoplayBotPanels::TakesFindOne() {
    if (!findOneSeed_) return false;
    if (GameMaster::level < kFindOneOpens) return false;
    if (offeredAt_ != GameMaster::level) {
        offeredAt_ = GameMaster::level;
        ++findOneOffers_;
        findOneWanted_ = (static_cast<uint64_t>(findOneOffers_) + *findOneSeed_) % 2 == 0;
    }
    return findOneWanted_;
}
