/*
 * Supplies tests with recorded binary samples: it builds a sample's path, reads the whole file
 * into bytes, and lists the sample names for looping.
 */
#pragma once
// The reference writer's files under tests/data/nrbf.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The environment variable replaces only the root; without it the path depends on the working
// directory.
inline std::string NrbfVectorPath(const std::string& name) {
    const char* root = std::getenv("QUORVEL_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/nrbf/" + name;
}

// A file that can't be opened comes back as an empty vector, not an error.
inline std::vector<uint8_t> ReadNrbfVector(const std::string& name) {
    std::ifstream f(NrbfVectorPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline const std::vector<std::string>& AllNrbfVectors() {
    static const std::vector<std::string> names = {
        "abtest_3.bin",          "abtest_emptydict.bin",
        "abtest_nulldict.bin",   "datetime_1990_11_23.bin",
        "dict_int_string_2.bin", "enum_dayofweek_monday.bin",
        "eqcomparer_string.bin", "list_int_1to5.bin",
        "list_int_cap27.bin",    "list_int_empty.bin",
        "playerdata_basic.bin",  "playerdata_local_emptytasks.bin",
        "playerdata_tasks5.bin",
    };
    return names;
}
