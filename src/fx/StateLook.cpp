/*
 * Remembers the last answer; clearing known_ on enable forces a fresh apply.
 */
#include "fx/StateLook.h"

void StateLook::OnEnable() {
    known_ = false;
    LateUpdate();
}

void StateLook::LateUpdate() {
    if (!state || !apply) return;
    const bool now = state();
    if (known_ && now == last_) return;
    known_ = true;
    last_ = now;
    apply(now);
}
