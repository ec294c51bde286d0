#pragma once
// A flying coin or key: pops up in the middle of the level screen, wanders for half a minute and leaves
// off the top. Tapping it asks for a rewarded ad that pays its reward.

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "powerups/FlyModel.h"

class RectTransform;

class FlyingObject : public Component {
public:
    FlyModel model = FlyModel::fly_coin;

    static constexpr int kWanders = 6;
    static constexpr float kLegSeconds = 4.0f;
    // Wander targets are drawn from [-x, x) × [-y, y) around the anchor, in reference-screen units.
    static constexpr glm::ivec2 kWanderRange{240, 420};
    static constexpr glm::vec2 kExit{0, 1200};

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    void GetFly();

private:
    Routine Run();
    RectTransform* rect() const;
};
