#pragma once
// A flat pop-up that grows in, stays and shrinks away each time its object is enabled; by default it
// then switches its object off.

#include <string>

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

class PopAndGone : public Component {
public:
    Ease popEase = Ease::Linear;
    Ease goneEase = Ease::Linear;
    float delayTime = 0;
    float popTime = 0;
    // Counted from the start of the pop-in.
    float stayTime = 0;
    float goneTime = 0;
    bool disableGone = true;

    void OnEnable() override;
    bool WantsUpdate() const override { return false; }

private:
    Routine PopSequence();
    // Our own scale tweens, so a restart stops what is left of the last run and nothing else.
    std::string TweenId() const;
};
