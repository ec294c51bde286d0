/*
 * Shows as many icons as GameMaster::keyCount, from the first slot on, and hides the rest.
 * OnEnable also sets the large starting scale on hidden icons, and SetKeys relies on it when it
 * reveals one later.
 */
#include "powerups/InGameKeyHolder.h"

#include "platform/tween/Tween.h"
#include "state/GameMaster.h"

namespace {
// Icons start this large, so a key shown later (SetKeys) shrinks into its slot.
constexpr glm::vec3 kStartScale{2, 2, 1};
}  // namespace

void InGameKeyHolder::OnEnable() {
    for (size_t i = 0; i < keys.size(); ++i) {
        GameObject* icon = keys[i].get();
        if (!icon) continue;
        icon->transform->SetLocalScale(kStartScale);
        if (static_cast<int>(i) < GameMaster::keyCount) {
            icon->SetActive(true);
            // Slot 0 starts at once, slot 2 after 0.4 seconds.
            tween::Scale(icon->transform, 1.0f, 1)
                .SetDelay(kEntranceStagger * static_cast<float>(i))
                .SetEase(Ease::OutBack);
        } else {
            icon->SetActive(false);
        }
    }
}

void InGameKeyHolder::SetKeys() {
    for (size_t i = 0; i < keys.size(); ++i) {
        GameObject* icon = keys[i].get();
        if (!icon) continue;
        if (static_cast<int>(i) < GameMaster::keyCount) {
            icon->SetActive(true);
            // The entrance tween may still be running or waiting out its delay, and would write
            // the same scale.
            tween::Kill(icon->transform);
            tween::Scale(icon->transform, 1.0f, 0.6f).SetEase(Ease::InBack);
        } else {
            icon->SetActive(false);
        }
    }
}
