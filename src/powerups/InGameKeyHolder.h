#pragma once
// The key icons of the level screen's top bar: one slot per key the player can hold.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class InGameKeyHolder : public Component {
public:
    std::vector<Ref<GameObject>> keys;

    void SetKeys();

    bool WantsUpdate() const override { return false; }
};
