#pragma once
// Sends the game's usage events to the analytics SDK: events without parameters and events with one text
// parameter. One instance for the whole run: it survives scene loads, and a later one removes itself.
// Main loop only.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AnalyticsManager : public Component {
public:
    static inline Ref<AnalyticsManager> _Instance;

    // Android's informational log priority (2 verbose … 7 assert).
    static constexpr int kLogLevel = 4;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void Log_Event(const std::string& logStr);
    // Records `_evName` alone; the key and value are not sent.
    void Log_Event_All(const std::string& _evName, const std::string& _key, const std::string& _val);
    void LogWithOneParameter(const std::string& _evnName, const std::string& _valName,
                             const std::string& _val);
    // "lvl_Complete" with the current level as its "number", before the level is raised.
    void LogLevelComplete();
    // "FOne_Complete" with the seconds the find-one timer used, to one decimal.
    void LogFindOneComplete(float time);
    // The ad record of a request as JSON text; `_evName` is not used.
    std::string CreateLog(const std::string& _evName, const std::string& _adType, const std::string& _result);
    void AnalyticsInit();

    // "0.0": one decimal digit, a half rounded away from zero, as the number's shortest decimal form reads.
    static std::string OneDecimal(float value);

private:
    std::string _androidApiKey;
};
