#pragma once
// The game scene's coordinator between levels: screen fit, money and keys, the gift stand, and the
// choice of what comes after a level.

#include <glm/vec2.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class DailyTasks;

class GameController : public Component {
public:
    static inline Ref<GameController> _Instance;

    Ref<GameObject> mainCamera;
    // Also carries the stand's animation player, with its "Collect" state.
    Ref<GameObject> standCamera;
    Ref<DailyTasks> daily;
    // The scene's daily tasks, or null when the scene has no game controller or no tasks.
    static DailyTasks* Daily() {
        GameController* g = _Instance.get();
        return g ? g->daily.get() : nullptr;
    }
    int maxFindCount = 20;

    void Awake() override;
    void Start() override;
    void Update() override;

    void AddMoney(int _amount);
    void SpendMoney(int _amount);
    void AddKey(int count);
    void KeyCheat();
    bool CheckStarter() const;

    int MaxGiftBoxCount() const;
    bool IsSpecialRemains() const;
    bool CanShowGift() const;
    void ShowStand();
    void GiftClaimed();
    void CloseStand();
    void ShowMainGame(bool _showMenu);

    bool IsNextLevelBonusTime(int _adder) const;
    bool IsNextLevelJuice(int _adder) const;

    void Shake();
    void ResetTheGame();
    void QuitGame();

    // Screens narrower than 9 : 17 get the tall-phone layout.
    static constexpr float kTallAspect = 0.5294118f;
    static constexpr float kWideAspect = 0.725f;

private:
    // Again whenever the camera's viewport changes shape, as it does when a band comes or goes.
    void FitScreen();
    void RefreshMoneyTexts();
    float fittedAspect_ = 0;
    // Where the top bars and the bonus text sit on a screen that is not tall, to go back to.
    bool homesKept_ = false;
    glm::vec2 topBarHome_{0.0f}, cheatBarHome_{0.0f}, bonusTextHome_{0.0f};
};
