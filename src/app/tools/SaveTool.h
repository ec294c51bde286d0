#pragma once
// `quorvel save`: looks at save and configuration cache files without starting the game. The dump works
// on the record graph alone, so it prints any file of the format: every member in file order, lists cut
// to their count, maps as objects, enumeration values as numbers, dates as ISO text with their kind.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/nrbf/Graph.h"
#include "platform/nrbf/Result.h"

class SaveTool {
public:
    // Exit statuses: 0 done, 1 the file is missing or damaged (the reason goes to `err` as one line).
    static int Dump(const std::string& path, std::ostream& out, std::ostream& err);
    // Reads IN and writes it to OUT as the game would write the same state; nothing is stamped. A file
    // whose objects that writing would change (shared entries, nulls the game reads as empty) is refused
    // with the first change named, and OUT is left alone.
    static int Rewrite(const std::string& in, const std::string& out, std::ostream& err);

    // Reads the save IN, sets its members NAME=VALUE (whole numbers and true/false, e.g. level=6
    // levelObjCount=169) and writes OUT as the game would save it. 2 for an assignment it cannot make.
    static int Set(const std::string& in, const std::string& out, const std::vector<std::string>& assignments,
                   std::ostream& err);

    static nrbf::Result<nlohmann::ordered_json> ToJson(const nrbf::Graph& graph);

private:
    static int WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::ostream& err);
};
