#pragma once
// What a chest holds: coins or the next key-chest object.

enum class RewardModel { money = 0, obj = 1 };
