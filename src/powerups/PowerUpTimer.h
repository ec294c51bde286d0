#pragma once
// The countdown on a power-up button: the offer stands for 15 s, shown by a filler that empties.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Image;

class PowerUpTimer : public Component {
public:
    static constexpr float kSeconds = 15.0f;

    Ref<Image> filler;

    void OnEnable() override;
    void Update() override;

    float secondsLeft() const { return timer; }

private:
    float timer = kSeconds;
};
