#include "services/ABTestData.h"

#include <nlohmann/json.hpp>

// Interim encoding until the binary record library lands.
std::vector<uint8_t> ABTestData::ToBytes() const {
    nlohmann::json j;
    j["caseName"] = caseName;
    j["setABTest"] = setABTest;
    j["abTestVariables"] = abTestVariables;
    const std::string text = j.dump();
    return {text.begin(), text.end()};
}

std::optional<ABTestData> ABTestData::FromBytes(std::span<const uint8_t> bytes, std::string* error) {
    try {
        const auto j = nlohmann::json::parse(bytes.begin(), bytes.end());
        ABTestData d;
        d.caseName = j.at("caseName").get<std::string>();
        d.setABTest = j.at("setABTest").get<bool>();
        d.abTestVariables = j.at("abTestVariables").get<std::unordered_map<std::string, std::string>>();
        return d;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}
