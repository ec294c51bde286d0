#pragma once
// The record of the configuration cache file "/ABTest.dat".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct ABTestData {
    std::string caseName;
    bool setABTest = false;
    std::unordered_map<std::string, std::string> abTestVariables;

    std::vector<uint8_t> ToBytes() const;
    // Empty, with a reason in `error`, when the bytes are not such a record.
    static std::optional<ABTestData> FromBytes(std::span<const uint8_t> bytes, std::string* error = nullptr);
};
