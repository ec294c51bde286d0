/*
 * Draws the current task set and passes collect requests on to DailyTasks or the ad manager. Set
 * rebuilds the rows and chooses what shows from isTodayDone and taskCollected; it runs on enabling
 * and again when DailyTasks makes a new set or pays a reward. Update rewrites only the countdown,
 * and Set clears its remembered second.
 */
#include "screens/DailyPanel.h"

#include <cstdio>
#include <string>

#include "fx/PanelFit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/loop/Engine.h"
#include "platform/time/DateTime.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/DailyTasks.h"
#include "screens/TaskObjectUI.h"
#include "services/AdvertisementManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
DailyTasks* Daily() {
    return GameController::Daily();
}

void Show(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void DailyPanel::OnEnable() {
    Set();
}

void DailyPanel::Update() {
    if (!timerTxt || !timerTxt->gameObject->activeInHierarchy()) return;
    const TimeSpan remaining = DailyTasks::kPeriod - (DateTime::UtcNow() - GameMaster::taskStartDate);
    // The set is renewed a second past its end; until then the countdown rests at zero.
    const int64_t seconds = remaining.Ticks() < 0 ? 0 : remaining.WholeSeconds();
    if (seconds == shownSeconds) return;
    shownSeconds = seconds;
    char text[32];
    FormatCountdown(seconds, text);
    timerTxt->text = text;
}

// The sign comes off first, since division and remainder would each carry it: -3725 gives
// "-01:02:05", and 85800 gives "23:50:00".
void DailyPanel::FormatCountdown(int64_t wholeSeconds, char (&out)[32]) {
    const int64_t s = wholeSeconds < 0 ? -wholeSeconds : wholeSeconds;
    std::snprintf(out, sizeof out, "%s%02lld:%02lld:%02lld", wholeSeconds < 0 ? "-" : "",
                  static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
                  static_cast<long long>(s % 60));
}

void DailyPanel::Set() {
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
        if (*it) Destroy((*it)->gameObject);
    tasks.clear();
    if (holder && taskTemplate.valid()) {
        for (const TaskObject& task : GameMaster::tasks) {
            GameObject* row = taskTemplate.Instantiate(holder->transform);
            auto* ui = row ? row->GetComponent<TaskObjectUI>() : nullptr;
            if (!ui) continue;
            tasks.emplace_back(ui);
            ui->SetTask(task);
        }
    }
    // Without a DailyTasks the set counts as unfinished, so the rows show and both buttons and
    // countdown stay hidden.
    const DailyTasks* daily = Daily();
    const bool done = daily && daily->isTodayDone;
    const bool collected = GameMaster::taskCollected;
    Show(holder, !(done && collected));
    Show(timerHolder, done && collected);
    Show(buttons, done && !collected);
    if (card && fullHeight > 0) {
        const float height = done && !collected ? fullHeight : shortHeight;
        card->SetSizeDelta({card->sizeDelta().x, height});
        // Moving up by half the lost height keeps a centred card's top edge still: with heights
        // 600 and 400, y is 100 and the top 100 + 200 = 300, as at full height. contentBottom
        // becomes 300 - 400 = -100, the card's lower edge.
        card->SetAnchoredPosition({card->anchoredPosition().x, (fullHeight - height) * 0.5f});
        if (auto* fit = gameObject->GetComponent<PanelFit>()) fit->contentBottom = fullHeight * 0.5f - height;
    }
    // A countdown shown again is written afresh, whatever it said when it was hidden.
    shownSeconds = INT64_MIN;
}

// Only the plain choice pays at once; DailyTasks then calls Set, which swaps the buttons for the
// countdown.
void DailyPanel::Collect(bool _multi) {
    if (_multi) {
        CollectAd();
        return;
    }
    if (DailyTasks* daily = Daily()) daily->Collect(false);
}

void DailyPanel::CollectAd() {
    IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowReward, "dailyTask");
}
