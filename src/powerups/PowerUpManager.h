#pragma once
// The in-level offers: a power-up button on one clock and a flying coin or key on another, and the
// grants a watched rewarded ad leads to (a magnet or a bomb poured in through the pipe, the helper hand).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class GameObject;

class PowerUpManager : public Component {
public:
    static inline Ref<PowerUpManager> _Instance;

    // Entry 0 is the one offered in find-one levels.
    std::vector<Ref<GameObject>> powerups;
    Template magnet;
    Template bomb;
    Ref<GameObject> flyCoin;
    Ref<GameObject> flyKey;
    Ref<GameObject> helperHand;

    // Every reward a watched ad has paid, by its reward mode, as it is paid (the bot reports the level's
    // offers from it).
    Event<const std::string&> rewardGranted;

    // Counted play between two power-up offers, and the button's life on screen.
    static constexpr float kOfferSeconds = 60.0f;
    // Above this draw a flying reward is a key (while the player lacks keys).
    static constexpr float kKeyDraw = 0.7f;

    void Awake() override { _Instance = this; }
    void OnDestroy() override {
        if (_Instance == this) _Instance = nullptr;
    }
    void Update() override;

    void AddMagnet();
    void AddBomb();
    void HelperHandShow();
    void ShowMagnetRV();
    void ShowBombRV();
    void ShowHelperRV();
    void ClearAllButtons();
    void ClearAll();

    float tmpTimerForTests() const { return tmpTimer; }
    float tmpFlyTimerForTests() const { return tmpFlyTimer; }
    bool showForTests() const { return show; }

private:
    void Pour(const Template& _go);

    float tmpTimer = 0;
    float tmpFlyTimer = 0;
    bool show = false;
};
