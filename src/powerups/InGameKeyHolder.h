#pragma once
// The key icons of the level screen's top bar: one slot per key the player can hold.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class InGameKeyHolder : public Component {
public:
    std::vector<Ref<GameObject>> keys;

    // Icons pop in one after another, this far apart, when the holder shows.
    static constexpr float kEntranceStagger = 0.2f;

    void OnEnable() override;
    void SetKeys();

    bool WantsUpdate() const override { return false; }
};
