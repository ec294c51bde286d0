/*
 * Shows how far the current level is sorted, computed from the objects still remaining. SetOnStart
 * places the bar at once from the saved count, while SetAll, also run on opening, slides it there
 * after a delay and refreshes the level numbers and stickers.
 */
#include "screens/LevelProgressBar.h"

#include <string>

#include "level/LevelController.h"
#include "platform/tween/Tween.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr float kFillDelay = 1.0f;
constexpr float kFillSeconds = 1.0f;

// Before any main level was composed there is no total yet; the bar then stays empty.
float SortedFraction(int remaining) {
    if (GameMaster::levelMaxObjCount <= 0) return 0;
    // The input counts what is left, so it is inverted: 30 remaining of 40 fills 0.25 of the bar.
    return 1.0f - static_cast<float>(remaining) / static_cast<float>(GameMaster::levelMaxObjCount);
}
}  // namespace

void LevelProgressBar::SetPercent(float value) {
    perc = value;
    if (filler) filler->SetFillAmount(value);
}

void LevelProgressBar::SetOnStart() {
    SetPercent(SortedFraction(GameMaster::levelObjCount));
}

void LevelProgressBar::SetAll() {
    LevelController* level = LevelController::_Instance.get();
    // A started level is measured by its live object list; before that, the count held in
    // GameMaster stands in.
    const int remaining = level && level->isGameStarted ? static_cast<int>(level->allObjects.size())
                                                        : GameMaster::levelObjCount;
    tween::Kill(this);
    tween::Float(
        this, [this] { return Percent(); }, [this](float v) { SetPercent(v); }, SortedFraction(remaining),
        kFillSeconds)
        .SetDelay(kFillDelay)
        .SetEase(Ease::InOutSine);
    if (GameController* controller = GameController::_Instance.get()) {
        if (bonusSticker) bonusSticker->SetActive(controller->IsNextLevelBonusTime(1));
        if (fruitSticker) fruitSticker->SetActive(controller->IsNextLevelJuice(1));
    }
    if (currentTxt) currentTxt->text = std::to_string(GameMaster::level);
    if (nextTxt) nextTxt->text = std::to_string(GameMaster::level + 1);
}
