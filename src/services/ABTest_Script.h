#pragma once
// The live configuration, read by key.

#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ABTest_Script : public Component {
public:
    static inline Ref<ABTest_Script> _Instance;

    void Awake() override { _Instance = this; }

    bool GetAsBool(const std::string& _name);
    int GetAsInt(const std::string& _name);
    float GetAsFloat(const std::string& _name);
    std::string GetAsString(const std::string& _name);
    void ResetABTest();

    std::map<std::string, std::string> abTestVariables;
    // Developer build: developer controls and rewards without ads.
    bool isInTest = false;

    bool WantsUpdate() const override { return false; }
};
