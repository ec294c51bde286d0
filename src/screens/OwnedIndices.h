#pragma once
// Lists of owned goods in the save file hold positions into an authored list of `count` entries.

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/nrbf/List.h"

// Drops entries outside [0, count) and repeats (the first of each stays, so a newest-first list keeps
// its order). Returns whether anything was dropped; a sound list is not touched at all.
inline bool DropBadIndices(nrbf::List<int>& list, int count) {
    std::vector<int> kept;
    bool dropped = false;
    for (const int index : list) {
        const bool bad = index < 0 || index >= count;
        const bool repeat = std::find(kept.begin(), kept.end(), index) != kept.end();
        if (bad || repeat)
            dropped = true;
        else
            kept.push_back(index);
    }
    if (!dropped) return false;
    nrbf::List<int> sound;
    for (const int index : kept) sound.Add(index);
    list = std::move(sound);
    return true;
}
