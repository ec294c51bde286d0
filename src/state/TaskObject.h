#pragma once
// One daily task as it is saved: what it counts, how far it has got, and for object tasks the kind.

#include <cstdint>

#include "state/TaskMode.h"

// The catalogue of kinds lives with the level code; a task only stores the number.
enum class Models : int32_t;

struct TaskObject {
    TaskMode mode = TaskMode::mainLevel;
    int maxCount = 0;
    int currentCount = 0;
    bool isDone = false;
    Models objModel = static_cast<Models>(0);

    friend bool operator==(const TaskObject&, const TaskObject&) = default;
};
