#pragma once
// Grants the reward a rewarded ad was watched for, by calling into the part of the game that owns it.

#include <string>

class RewardRouting {
public:
    // Grants the reward of `mode`; false (and nothing granted) for a mode without one.
    static bool Grant(const std::string& mode);
};
