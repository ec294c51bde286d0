#include "screens/TimerScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"

namespace {
// Play runs at time scale 2; halving the scaled frame time counts real seconds.
constexpr float kRealSecondsPerScaled = 0.5f;
// The longest time the text shows (999:59); anything longer, infinity included, reads as that.
constexpr double kMostShownSeconds = 999 * 60 + 59;

}  // namespace

void TimerScript::OnEnable() {
    SetTimer();
    done = false;
}

void TimerScript::SetTimer() {
    if (LevelController* level = LevelController::_Instance.get()) {
        if (level->findOne) tmpTimer = ConfigFloat("findOneTime");
        if (level->bonusLevel) tmpTimer = ConfigFloat("bonusTime");
    }
    timeConsumed = 0;
}

std::string TimerScript::Format(float seconds) {
    // The last frame may overshoot below zero; the countdown never shows negative time. Clamped before
    // either conversion to an integer, which would be undefined past the integer's range (and for NaN).
    double t = static_cast<double>(seconds);
    if (!(t > 0)) t = 0;
    t = std::min(t, kMostShownSeconds);
    const long minutes = static_cast<long>(std::floor(t / 60.0));
    // Seconds round to the nearest whole number, halves away from zero.
    const long secs = std::lround(std::fmod(t, 60.0));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02ld:%02ld", minutes, secs);
    return buffer;
}

void TimerScript::Update() {
    if (done) return;
    LevelController* level = LevelController::_Instance.get();
    const bool paused = PresentOr(WindowManager::_Instance, false, &WindowManager::isWindowOpen);
    if (!paused && level && level->isGameStarted) {
        tmpTimer -= kRealSecondsPerScaled * Time::deltaTime;
        timeConsumed += kRealSecondsPerScaled * Time::deltaTime;
    }
    if (timerTxt) timerTxt->text = Format(tmpTimer);
    if (tmpTimer > 0) return;
    done = true;
    tmpTimer = 0;
    gameObject->SetActive(false);
    if (level && level->bonusLevel) {
        level->bonusComplete = true;
        level->CompleteAllBoxes();
    } else {
        IfPresent(WindowManager::_Instance, &WindowManager::ShowFailePanel);
    }
}
