#include "screens/LevelProgressBar.h"

#include <string>

#include "level/LevelController.h"
#include "platform/loop/Engine.h"
#include "platform/tween/Tween.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr float kFillDelay = 1.0f;
constexpr float kFillSeconds = 1.0f;
// Short enough to keep up with quick sorting, long enough to read as a move.
constexpr float kFollowSeconds = 0.4f;

// Before any main level was composed there is no total yet; the bar then stays empty.
float SortedFraction(int remaining) {
    if (GameMaster::levelMaxObjCount <= 0) return 0;
    return 1.0f - static_cast<float>(remaining) / static_cast<float>(GameMaster::levelMaxObjCount);
}

// While a level runs its objects still in play are what is left; in between, the saved remainder.
int Remaining() {
    const LevelController* level = LevelController::_Instance.get();
    return level && level->isGameStarted ? static_cast<int>(level->allObjects.size())
                                         : GameMaster::levelObjCount;
}
}  // namespace

void LevelProgressBar::SetPercent(float value) {
    perc = value;
    if (filler) filler->SetFillAmount(value);
}

void LevelProgressBar::SetOnStart() {
    SetPercent(SortedFraction(GameMaster::levelObjCount));
    followed = perc;
}

void LevelProgressBar::SetAll() {
    followed = SortedFraction(Remaining());
    tween::Kill(this);
    tween::Float(
        this, [this] { return Percent(); }, [this](float v) { SetPercent(v); }, followed, kFillSeconds)
        .SetDelay(kFillDelay)
        .SetEase(Ease::InOutSine);
    if (GameController* controller = GameController::_Instance.get()) {
        if (bonusSticker) bonusSticker->SetActive(controller->IsNextLevelBonusTime(1));
        if (fruitSticker) fruitSticker->SetActive(controller->IsNextLevelJuice(1));
    }
    if (currentTxt) currentTxt->text = std::to_string(GameMaster::level);
    if (nextTxt) nextTxt->text = std::to_string(GameMaster::level + 1);
}

void LevelProgressBar::Update() {
    const float target = SortedFraction(Remaining());
    if (target == followed) return;
    // The slide of showing goes first; the bar follows on from where it ends.
    Engine* engine = Engine::CurrentOrNull();
    if (engine && engine->tweens().IsTweening(this)) return;
    followed = target;
    tween::Float(
        this, [this] { return Percent(); }, [this](float v) { SetPercent(v); }, target, kFollowSeconds)
        .SetEase(Ease::OutSine);
}
