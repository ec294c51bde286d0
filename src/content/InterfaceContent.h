#pragma once
// The game scene's interface: a canvas with the window manager, every panel it opens (the start,
// level-complete, chest, shop and daily panels as plain holders for their own builders), the in-game
// top bar with its buttons and key icons, the progress bar holder and the developer panel.

class Button;
class GameObject;
class InGameKeyHolder;
class SettingScript;
class Text;
class World;
class WindowManager;

namespace content {

struct InterfaceParts {
    GameObject* canvas = nullptr;
    WindowManager* windows = nullptr;
    // The layer of texts and effects that come and go (the window manager's dynamicPanel).
    GameObject* dynamicLayer = nullptr;
    // The badge on the daily button that tells of uncollected tasks.
    GameObject* dailyBadge = nullptr;
    Button* pause = nullptr;
    Button* shop = nullptr;
    Button* daily = nullptr;
    InGameKeyHolder* keys = nullptr;
    // Pause panel.
    Button* resume = nullptr;
    Button* home = nullptr;
    Button* pauseShop = nullptr;
    SettingScript* settings = nullptr;
    // Reset question.
    Button* confirmReset = nullptr;
    Button* cancelReset = nullptr;
    // Exit panel.
    Button* quit = nullptr;
    Button* cancel = nullptr;
    // What the tutorial hand asks for, in words; shown with the hand.
    GameObject* tutorialCaption = nullptr;
    // The more-seconds button of the level-failed panel.
    Button* moreSeconds = nullptr;
};

// `mainCamera` is the camera the canvas stands in front of.
InterfaceParts BuildInterface(World& world, GameObject* mainCamera);

}  // namespace content
