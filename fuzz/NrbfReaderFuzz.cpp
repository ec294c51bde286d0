// Any byte string must read to a graph or an error; a graph must write, read back as the same objects and
// write the same bytes again; and the game's mappings must accept or refuse it without crashing.

#include <cstdint>
#include <cstdlib>

#include "platform/nrbf/CollectionNodes.h"
#include "platform/nrbf/GraphDiff.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"
#include "state/PlayerDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto graph = nrbf::Read(std::span(data, size));
    if (!graph.ok()) return 0;
    const auto written = nrbf::Write(graph.value());
    auto again = nrbf::Read(written);
    if (!again.ok() || nrbf::Write(again.value()) != written) std::abort();
    if (!nrbf::FirstDifference(graph.value(), again.value()).empty()) std::abort();

    if (auto player = PlayerDataFile::FromGraph(graph.value()); player.ok())
        (void)PlayerDataFile::Serialize(player.value());
    if (const auto* root = graph->Get<nrbf::ClassNode>(graph->root)) {
        nrbf::NodeCache cache;
        for (const nrbf::Value& v : root->values) {
            (void)nrbf::ReadStringDictionary(graph.value(), v);
            (void)nrbf::ReadIntList(graph.value(), v, cache);
        }
    }
    return 0;
}
