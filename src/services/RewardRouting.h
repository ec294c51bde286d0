#pragma once
// Grants the reward a rewarded ad was watched for: the reward count and each mode's analytics event, then
// its reward steps in the part of the game that owns them. A reward the game can no longer take (its panel
// has gone) is refused before anything is recorded, so analytics counts only what was paid. Main loop only.

#include <string>

class RewardRouting {
public:
    enum class Result { Paid, Refused, NoSuchMode };
    // Records "AllRewardsCount" and the event of `mode` and grants its reward. A text that names no reward
    // records the count only; a refused reward records nothing. Modes match exactly.
    static Result Grant(const std::string& mode);
    // The analytics event of `mode`, or "" for a text that names no reward.
    static std::string EventOf(const std::string& mode);
};
