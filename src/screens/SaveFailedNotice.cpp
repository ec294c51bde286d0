/*
 * Shows the panel when GameMaster reports a failed save, then hides it once the deadline set at
 * that moment passes.
 */
#include "screens/SaveFailedNotice.h"

#include "platform/time/Time.h"
#include "state/GameMaster.h"

void SaveFailedNotice::Update() {
    if (!panel) return;
    if (GameMaster::TakeSaveFailedNotice()) {
        panel->SetActive(true);
        hideAt_ = Time::unscaledTimeAsDouble + kShowSeconds;
    } else if (panel->activeSelf() && Time::unscaledTimeAsDouble >= hideAt_) {
        panel->SetActive(false);
    }
}
