#include "services/ABTest_Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

#include "platform/log/Debug.h"

namespace {
template <class T>
T ParseNumber(const std::string& name, const std::string& text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        Debug::LogWarning("Configuration value is not a number: " + name);
        return T{};
    }
    return value;
}
}  // namespace

std::string ABTest_Script::GetAsString(const std::string& _name) {
    const auto it = abTestVariables.find(_name);
    if (it == abTestVariables.end()) {
        Debug::LogWarning("Configuration key is missing: " + _name);
        return "";
    }
    return it->second;
}

int ABTest_Script::GetAsInt(const std::string& _name) {
    return ParseNumber<int>(_name, GetAsString(_name));
}

float ABTest_Script::GetAsFloat(const std::string& _name) {
    return ParseNumber<float>(_name, GetAsString(_name));
}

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
