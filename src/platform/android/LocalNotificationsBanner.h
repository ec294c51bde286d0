#pragma once
// The device showing a due notification over the app: a small banner with its title and text for a few
// seconds. It asks the notification service about once a second of real time, so a frame costs nothing
// in between; a notification whose time came while the app was closed shows at the next start.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class Text;

class LocalNotificationsBanner : public Component {
public:
    Ref<GameObject> banner;
    Ref<Text> title;
    Ref<Text> text;
    // Real seconds: the banner stands while ads stop the game's time.
    float showSeconds = 4.0f;
    float pollSeconds = 1.0f;

    void Start() override;
    void Update() override;

    // Shows what is due now, without waiting for the next poll.
    void Poll();
    // Notifications shown by this banner since it started.
    int shownCount() const { return shown_; }

private:
    float sincePoll_ = 0;
    float showLeft_ = 0;
    int shown_ = 0;
};
