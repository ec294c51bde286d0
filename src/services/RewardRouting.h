#pragma once
// Grants the reward a rewarded ad was watched for: each mode's analytics event, then its reward steps in
// the part of the game that owns them. Main loop only.

#include <string>

class RewardRouting {
public:
    // Records the event of `mode` and grants its reward; false (nothing recorded or granted) for a text
    // that names no reward. Modes match exactly.
    static bool Grant(const std::string& mode);
    // The analytics event of `mode`, or "" for a text that names no reward.
    static std::string EventOf(const std::string& mode);
};
