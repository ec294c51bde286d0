/*
 * Forwards game events to the analytics SDK and builds the JSON text of an ad request record.
 * Awake sets the key and starts the SDK, and the event methods then pass their names and values
 * straight on. Level numbers are read from GameMaster at the moment of the call; times go through
 * OneDecimal first.
 */
#include "services/AnalyticsManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/android/AnalyticsSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/log/Debug.h"
#include "services/AdBuildSettings.h"
#include "services/ParamObj.h"
#include "state/GameMaster.h"

void AnalyticsManager::Awake() {
    // A later instance stops here, so it does not start the SDK a second time.
    if (!KeepFirst(_Instance, *this)) return;
    // AnalyticsInit reads this field, so it is set first.
    _androidApiKey = AdBuildSettings::kAnalyticsKey;
    AnalyticsInit();
}

void AnalyticsManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the instance that stays.
    if (_Instance == this) _Instance = nullptr;
}

void AnalyticsManager::AnalyticsInit() {
    AnalyticsSdk::Init(_androidApiKey, kLogLevel);
}

void AnalyticsManager::Log_Event(const std::string& logStr) {
    AnalyticsSdk::LogEvent(logStr);
}

void AnalyticsManager::Log_Event_All(const std::string& _evName, const std::string& /*_key*/,
                                     const std::string& /*_val*/) {
    AnalyticsSdk::LogEvent(_evName);
}

void AnalyticsManager::LogWithOneParameter(const std::string& _evnName, const std::string& _valName,
                                           const std::string& _val) {
    AnalyticsSdk::LogEvent(_evnName, {{_valName, _val}});
}

void AnalyticsManager::LogLevelComplete() {
    const std::string number = std::to_string(GameMaster::level);
    LogWithOneParameter("lvl_Complete", "number", number);
    Debug::Log(number);
}

void AnalyticsManager::LogFindOneComplete(float time) {
    LogWithOneParameter("FOne_Complete", "time", OneDecimal(time));
}

// Returns the text without sending it. An ad type other than the two below leaves code_id at
// ParamObj's default.
std::string AnalyticsManager::CreateLog(const std::string& /*_evName*/, const std::string& _adType,
                                        const std::string& _result) {
    ParamObj record;
    record.lev = GameMaster::level;
    record.ad_type = _adType;
    if (_adType == "RewardedVideo")
        record.code_id = AdBuildSettings::kRewardedAnalyticsCodeId;
    else if (_adType == "FullScreenVideo")
        record.code_id = AdBuildSettings::kFullScreenAnalyticsCodeId;
    record.result = _result;
    return record.ToJson();
}

std::string AnalyticsManager::OneDecimal(float value) {
    // These have no digits to split and round below.
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // The fewest decimals that read back as the same float: the number as its shortest text shows it.
    const float magnitude = std::fabs(value);
    // The longest text fits: 39 whole digits for the largest float, a point, 50 decimals and the
    // terminator make 91.
    char buffer[96];
    // 0.25 gives "0", "0.2" and then "0.25", which reads back equal and ends the loop.
    for (int decimals = 0; decimals <= 50; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(magnitude));
        if (std::strtof(buffer, nullptr) == magnitude) break;
    }
    const std::string digits(buffer);
    const size_t point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
    int tenth = fraction.empty() ? 0 : fraction[0] - '0';
    // The second decimal alone decides: "0.25" becomes 0.3, and "9.96" makes the tenth 10, which
    // carries.
    if (fraction.size() > 1 && fraction[1] >= '5' && ++tenth == 10) {
        tenth = 0;
        // Carry into the whole part, digit by digit from the right.
        int i = static_cast<int>(whole.size()) - 1;
        // Nines turn to 0 until another digit takes the carry: 19.96 turns "19" into "20".
        for (; i >= 0; --i) {
            if (whole[static_cast<size_t>(i)] != '9') {
                ++whole[static_cast<size_t>(i)];
                break;
            }
            whole[static_cast<size_t>(i)] = '0';
        }
        // The whole part was all nines: "9" became "0" and now "10", so 9.96 gives "10.0".
        if (i < 0) whole.insert(whole.begin(), '1');
    }
    // Keeps the minus off a result that rounds to zero: -0.04 gives "0.0".
    const bool zero = tenth == 0 && whole.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + whole + "." + static_cast<char>('0' + tenth);
}
