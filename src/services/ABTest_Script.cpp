#include "services/ABTest_Script.h"

#include <algorithm>
#include <cctype>

#include "platform/log/Debug.h"

bool ABTest_Script::GetAsBool(const std::string& _name) {
    const auto it = abTestVariables.find(_name);
    if (it == abTestVariables.end()) {
        Debug::LogWarning("Configuration key is missing: " + _name);
        return false;
    }
    std::string v = it->second;
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    return v == "true";
}

// Forgetting the assignment and fetching again belong to the remote configuration, still to come.
void ABTest_Script::ResetABTest() {}
