#pragma once
// The settings block of the pause panel (the two switches, the reset button and the developer block), the
// notification manager, and the banner in which the device shows a due notification over the game.

#include <glm/vec2.hpp>

class Button;
class GameObject;
class LocalNotificationsBanner;
class NotificationManager;
class SettingScript;
class Transform;
class World;

namespace content {

struct SettingsParts {
    SettingScript* script = nullptr;
    Button* vibration = nullptr;
    Button* sound = nullptr;
    Button* reset = nullptr;
    Button* money = nullptr;
    Button* keys = nullptr;
};
// Into the pause panel's card: the switches' row starts at `top`, the reset button and the developer block
// sit from `bottom` down.
SettingsParts BuildSettings(World& world, Transform* card, float top, float bottom);

struct NotificationParts {
    NotificationManager* manager = nullptr;
    LocalNotificationsBanner* banner = nullptr;
};
// After the daily tasks: the manager schedules from the set they hold. The banner has a canvas of its own
// drawn over every other, as the device's own interface is.
NotificationParts BuildNotifications(World& world, GameObject* mainCamera);

}  // namespace content
