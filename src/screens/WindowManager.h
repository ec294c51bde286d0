#pragma once
// Opens and closes the panels; isWindowOpen is the one sign that a panel stands in front of the play area.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class WindowManager : public Component {
public:
    static inline Ref<WindowManager> _Instance;

    Ref<GameObject> startPanel;
    Ref<GameObject> levelCompletePanel;
    Ref<GameObject> levelFailedPanel;
    Ref<GameObject> shopPanel;
    Ref<GameObject> keyPanel;
    Ref<GameObject> pauseBtn;
    Ref<GameObject> shopBtn;
    Ref<GameObject> dailyBtn;
    Ref<GameObject> keysHolder;
    Ref<GameObject> progressBar;
    Ref<GameObject> topBarInGame;
    Ref<GameObject> cheatBarInGame;
    Ref<GameObject> bonusTextInGame;
    bool isWindowOpen = false;

    void Awake() override { _Instance = this; }

    void ShowStartPanel();
    void CloseStartPanel();
    void CloseCompletePanel();
    void CloseFailedPanel();
    void ShowChestPanel();
    void CloseChestPanel();

    bool WantsUpdate() const override { return false; }
};
