#pragma once
// What a daily task counts. The numbers are stored in save files.

#include <cstdint>

enum class TaskMode : int32_t { mainLevel = 0, bonusLevel = 1, juiceLevel = 2, objectCollect = 3 };
