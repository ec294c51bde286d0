#pragma once
// The in-level offers: power-up buttons on a clock and flying rewards. So far only the clean-up that
// the level calls when it ends or returns to the menu.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class GameObject;

class PowerUpManager : public Component {
public:
    static inline Ref<PowerUpManager> _Instance;

    std::vector<Ref<GameObject>> powerups;
    Template magnet;
    Template bomb;
    Ref<GameObject> helperHand;
    Ref<GameObject> flyKey;
    Ref<GameObject> flyCoin;

    void Awake() override { _Instance = this; }
    void OnDestroy() override {
        if (_Instance == this) _Instance = nullptr;
    }

    void ClearAllButtons();
    void ClearAll();
    // The grants of a watched rewarded ad; placeholders until the power-ups are built.
    void AddMagnet();
    void AddBomb();
    void HelperHandShow();

private:
    float tmpTimer = 0;
    bool show = false;
};
