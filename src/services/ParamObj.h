#pragma once
// The record of one ad request that the advertising manager has the analytics manager fill.

#include <optional>
#include <string>

struct ParamObj {
    int lev = 0;
    std::string ad_type;
    int code_id = 0;
    std::string ad_position_type;
    std::string ad_position;
    int rit_scene = 0;
    // Never filled: an unset member is left out of the JSON text.
    std::optional<std::string> ad_code;
    std::string result;
    std::string role_id;

    // JSON text with the members as keys, in declaration order.
    std::string ToJson() const;
};
