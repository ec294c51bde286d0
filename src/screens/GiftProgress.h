#pragma once
// The in-game gift gauge: one step for every completed box, up to what the next gift needs.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class GiftProgress : public Component {
public:
    Ref<Image> fill;
    Ref<GameObject> holder;

    // The shown fraction; writing it moves the gauge, so tweens animate it.
    float Amount() const { return amount; }
    void SetAmount(float value);

    void OnEnable() override;
    void AddAmount(int _cnt);

    bool WantsUpdate() const override { return false; }

private:
    float amount = 0;
};
