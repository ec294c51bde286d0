#pragma once
// The countdown of timed levels (bonus and find-one). At zero a bonus level is won and a find-one level
// is lost until the player buys more time.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class TimerScript : public Component {
public:
    Ref<Text> timerTxt;
    // Seconds used since the timer was last set.
    float timeConsumed = 0;

    void OnEnable() override;
    void Update() override;
    void SetTimer();

    float secondsLeft() const { return tmpTimer; }
    // "mm:ss" as the countdown shows it.
    static std::string Format(float seconds);

private:
    float tmpTimer = 0;
    bool done = false;
};
