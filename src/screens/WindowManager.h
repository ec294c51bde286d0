#pragma once
// Opens and closes every panel. `isWindowOpen` is the game's one pause flag: while it is set, grabbing,
// drops, the helper hand, the offer clocks and the level timer stand still. It stacks the panels so a
// question stands over what it interrupts and the developer panel over everything, and the back key
// always has a way out: it closes the panel in front, or asks whether to quit when none is open.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class Text;

class WindowManager : public Component {
public:
    static inline Ref<WindowManager> _Instance;

    Ref<GameObject> dynamicPanel;
    Ref<GameObject> staticPanel;
    Ref<GameObject> cheatPanel;
    Ref<GameObject> startPanel;
    Ref<GameObject> levelCompletePanel;
    Ref<GameObject> levelFailedPanel;
    Ref<GameObject> pausePanel;
    Ref<GameObject> shopPanel;
    Ref<GameObject> dailyPanel;
    Ref<GameObject> keyPanel;
    Ref<GameObject> notifPanel;
    Ref<GameObject> storePanel;
    Ref<GameObject> exitPanel;
    Ref<GameObject> ratePanel;
    // Asks before the reset wipes the player's progress.
    Ref<GameObject> resetPanel;
    // The coins paid flying to their money chip: over every panel but the developer's.
    Ref<GameObject> coinFlight;
    Ref<Text> failedButtonTxt;
    Ref<GameObject> pauseBtn;
    Ref<GameObject> shopBtn;
    Ref<GameObject> dailyBtn;
    Ref<GameObject> keysHolder;
    // Shows the player's keys on the in-game key holder, when the scene has one.
    static void RefreshKeyHolder();
    Ref<GameObject> progressBar;
    Ref<GameObject> topBarInGame;
    Ref<GameObject> cheatBarInGame;
    Ref<GameObject> bonusTextInGame;
    bool isWindowOpen = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ShowStartPanel();
    void CloseStartPanel();
    void ShowCompletePanel();
    void CloseCompletePanel();
    void ShowExitPanel();
    void CloseExitPanel();
    void ShowRatePanel();
    void CloseRatePanel();
    void ShowShopPanel();
    void CloseShopPanel();
    void ShowFailePanel();
    void CloseFailedPanel();
    void ShowStorePanel();
    void CloseStorePanel();
    void ShowPausePanel();
    void ClosePausePanel();
    void ShowDailyPanel();
    void CloseDailyPanel();
    void ShowNotifPanel();
    void CloseNotifPanel();
    void ShowResetPanel();
    void CloseResetPanel();
    void ShowChestPanel();
    void CloseChestPanel();
    void SwitchToCheat();
    // What the back key does: see the file's opening note.
    void Back();
    // Puts the panels in their drawing order, in front of everything else of the interface.
    void StackPanels();

private:
    void ButtonSound();
    void Vibrate();
};
