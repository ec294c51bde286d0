/*
 * Turns one ad request record into a single line of JSON.
 */
#include "services/ParamObj.h"

#include <nlohmann/json.hpp>

std::string ParamObj::ToJson() const {
    nlohmann::ordered_json j;
    j["lev"] = lev;
    j["ad_type"] = ad_type;
    j["code_id"] = code_id;
    j["ad_position_type"] = ad_position_type;
    j["ad_position"] = ad_position;
    j["rit_scene"] = rit_scene;
    if (ad_code) j["ad_code"] = *ad_code;
    j["result"] = result;
    j["role_id"] = role_id;
    // Text that is not valid UTF-8 gets replacement characters; the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
