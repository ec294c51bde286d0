#include "platform/android/LocalNotificationsBanner.h"

#include "platform/android/LocalNotifications.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

void LocalNotificationsBanner::Start() {
    if (banner) banner->SetActive(false);
    Poll();
}

void LocalNotificationsBanner::Update() {
    const float dt = Time::unscaledDeltaTime;
    if (showLeft_ > 0) {
        showLeft_ -= dt;
        if (showLeft_ <= 0 && banner) banner->SetActive(false);
    }
    sincePoll_ += dt;
    if (sincePoll_ >= pollSeconds) Poll();
}

void LocalNotificationsBanner::Poll() {
    sincePoll_ = 0;
    const auto due = LocalNotifications::DeliverDue();
    if (due.empty()) return;
    // Several at once (the app was closed for a while): the latest stands for them all, as a device
    // stacks them.
    const ScheduledNotification& latest = due.back();
    if (title) title->text = latest.title;
    if (text) text->text = latest.text;
    if (banner) banner->SetActive(true);
    showLeft_ = showSeconds;
    shown_ += static_cast<int>(due.size());
}
