#pragma once
// The record of the configuration cache file "/ABTest.dat": the device's case, its assignment flag and
// its values, in the framework's binary serialization format as the framework's own serializer lays it
// out. Reading accepts any byte string: a damaged file gives an error with a one-line reason.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/Dictionary.h"
#include "platform/nrbf/Graph.h"
#include "platform/nrbf/Result.h"

struct ABTestData {
    // The library record that names the game's code; readers accept any name.
    static constexpr std::string_view kLibraryName =
        "Quorvel, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    std::string caseName;
    bool setABTest = false;
    // Its change counter, bucket count and slot order reach the file, so it is kept as the map was built.
    nrbf::Dictionary<std::string, std::string> abTestVariables;

    std::vector<uint8_t> ToBytes() const { return ToBytes(caseName, setABTest, abTestVariables); }
    // Writes the live map of the caller without copying it.
    static std::vector<uint8_t> ToBytes(const std::string& caseName, bool setABTest,
                                        const nrbf::Dictionary<std::string, std::string>& abTestVariables);
    // The root must be a class named ABTestData; members are matched by name, a missing one reads as
    // "", false or an empty map, and so does a null one.
    static nrbf::Result<ABTestData> FromBytes(std::span<const uint8_t> bytes);

    static nrbf::Graph ToGraph(const std::string& caseName, bool setABTest,
                               const nrbf::Dictionary<std::string, std::string>& abTestVariables);
    static nrbf::Result<ABTestData> FromGraph(const nrbf::Graph& graph);
};
