#include "powerups/InGameKeyHolder.h"

#include "platform/tween/Tween.h"
#include "state/GameMaster.h"

void InGameKeyHolder::SetKeys() {
    for (size_t i = 0; i < keys.size(); ++i) {
        GameObject* icon = keys[i].get();
        if (!icon) continue;
        if (static_cast<int>(i) < GameMaster::keyCount) {
            icon->SetActive(true);
            tween::Kill(icon->transform);
            tween::Scale(icon->transform, 1.0f, 0.6f).SetEase(Ease::InBack);
        } else {
            icon->SetActive(false);
        }
    }
}
