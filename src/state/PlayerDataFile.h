#pragma once
// The bytes of a save file: one PlayerData record in the framework's binary serialization format, laid out
// exactly as the framework's own serializer writes it. Reading accepts any byte string: a damaged file
// gives an error with a one-line reason, never a crash.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/nrbf/Graph.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Result.h"
#include "state/PlayerData.h"

class PlayerDataFile {
public:
    // The library record that names the game's code; readers accept any name.
    static constexpr std::string_view kLibraryName =
        "Quorvel, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    static std::vector<uint8_t> Serialize(const PlayerData& data);
    // Members the file lacks read as 0, false, the zero date or an absent list (an empty list where the
    // state has no absent form); classes and members are matched by name, unknown ones are skipped.
    static nrbf::Result<PlayerData> Deserialize(std::span<const uint8_t> bytes);

    // The record graph, for tools that look at a file without adopting it.
    static nrbf::Graph ToGraph(const PlayerData& data);
    static nrbf::Result<PlayerData> FromGraph(const nrbf::Graph& graph);
};
