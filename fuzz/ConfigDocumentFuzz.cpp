// Any text must parse to a document or be refused with a reason, and every read the configuration client
// makes of a document must work on whatever parsed. The cache file's record mapping gets the same bytes.

#include <cstdint>
#include <string_view>

#include "platform/json/JsonDocument.h"
#include "services/ABTestData.h"

namespace {
void Walk(const JsonNode& node, int depth) {
    (void)node.Text();
    (void)node.AsInt();
    if (depth > JsonDocument::kMaxDepth + 1) __builtin_trap();
    for (const std::string& key : node.Keys()) Walk(node[key], depth + 1);
    for (const JsonNode& item : node.Items()) Walk(item, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonDocument doc;
    std::string error;
    if (doc.Parse(text, &error)) {
        Walk(doc.Root(), 0);
        const JsonNode cases = doc.Root()["ABtests"];
        for (const std::string& name : cases.Keys()) (void)cases[name]["panel_size"].AsInt();
        (void)doc.Root()["DefaultValue"]["InABTestsFilter"].AsInt();
    } else if (error.empty()) {
        __builtin_trap();
    }
    if (auto record = ABTestData::FromBytes(std::span(data, size)); record.ok()) {
        const auto bytes = record->ToBytes();
        if (!ABTestData::FromBytes(bytes).ok()) __builtin_trap();
    }
    return 0;
}
