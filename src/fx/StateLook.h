#pragma once
// Keeps a look in step with a state of the game that no event announces: each frame it asks `state` and,
// when the answer changes (and once at the start), calls `apply` with it. The interface builders use it
// for a lock over a button not yet open, an icon that follows a setting, a pulse on an offer that is ready.

#include <functional>

#include "platform/core/Component.h"

class StateLook : public Component {
public:
    std::function<bool()> state;
    std::function<void(bool)> apply;

    void OnEnable() override;
    void LateUpdate() override;

private:
    bool known_ = false;
    bool last_ = false;
};
