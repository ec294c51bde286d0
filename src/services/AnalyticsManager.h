#pragma once
// Sends the game's events to the analytics SDK. Until the SDK stand-in is in place the events go nowhere.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AnalyticsManager : public Component {
public:
    static inline Ref<AnalyticsManager> _Instance;

    void Awake() override { _Instance = this; }
    bool WantsUpdate() const override { return false; }

    void LogLevelComplete() {}
    void LogFindOneComplete(float /*seconds*/) {}
    void LogWithOneParameter(const std::string& /*_evnName*/, const std::string& /*_valName*/,
                             const std::string& /*_val*/) {}
};
