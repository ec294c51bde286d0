#pragma once
// Sits on the level-complete panel: the one time it opens after the main level `afterLevel`, the rating
// request comes up over it. A level number is finished only once, so the player is asked once.

#include "platform/core/Component.h"

class RateRequest : public Component {
public:
    int afterLevel = 10;

    void OnEnable() override;

    bool WantsUpdate() const override { return false; }
};
