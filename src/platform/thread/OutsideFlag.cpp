/*
 * Lowers the flag atomically, even when a session tape then decides the answer.
 */
#include "platform/thread/OutsideFlag.h"

#include "platform/replay/SessionTape.h"

bool OutsideFlag::Take() {
    const bool live = raised_.exchange(false, std::memory_order_acq_rel);
    SessionTape* tape = SessionTape::Current();
    return tape ? tape->TakeFlag(channel_, live) : live;
}
