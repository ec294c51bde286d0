#pragma once
// The daily reminder: one local notification that fires when the next set of daily tasks is ready, and
// the channel it goes on, registered once the player agrees. The game's face of the device's
// notification service, as the ad and analytics managers are of theirs.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class NotificationManager : public Component {
public:
    static inline Ref<NotificationManager> _Instance;

    static constexpr const char* kChannelId = "daily";
    static constexpr const char* kChannelName = "Daily Events";
    static constexpr const char* kChannelDescription = "Daily notifications";
    static constexpr int kChannelImportance = 3;
    static constexpr const char* kTitle = "Hey Sorter,";
    static constexpr const char* kText = "New missions are ready! Need you to be done.";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Start comes with the per-frame pass; there is nothing to do each frame.
    void Update() override {}

    void SetDailyTask();
    void SendNotifDailyTask(int hours, int minutes, int seconds);
    void RequestNotif();
    void Accept();
    // Takes back what agreeing set up: the pending reminder and the channel (the game is being reset,
    // and a new player has not been asked yet).
    static void Withdraw();
};
