/*
 * Turns the A/B test record into bytes and back, with a node graph as the step between. Writing
 * builds the graph from the case name, the flag and the map, then serializes it. Reading parses
 * the bytes to a graph, checks the root and copies the members it finds into a fresh record, and a
 * failure at either reading stage comes back as a reason in words.
 */
#include "services/ABTestData.h"

#include "platform/nrbf/CollectionNodes.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/TypeNames.h"
#include "platform/nrbf/Writer.h"

using nrbf::ClassNode;
using nrbf::Error;
using nrbf::Graph;
using nrbf::PrimitiveType;
using nrbf::TypeRef;
using nrbf::Value;

nrbf::Graph ABTestData::ToGraph(const std::string& caseName, bool setABTest,
                                const nrbf::Dictionary<std::string, std::string>& abTestVariables) {
    const std::string text = nrbf::names::String();
    Graph g;
    nrbf::NodeCache cache;
    // The strings and the map get their nodes in the order the serializer meets them.
    const nrbf::NodeId name = g.AddString(caseName);
    nrbf::ClassBuilder root("ABTestData", std::string(kLibraryName));
    root.Member("caseName", TypeRef::String(), Value::Ref(name));
    root.Bool("setABTest", setABTest);
    root.Member("abTestVariables", TypeRef::SystemClass(nrbf::names::Dictionary(text, text)),
                Value::Ref(nrbf::AddStringDictionary(g, abTestVariables, cache)));
    g.root = root.AddTo(g);
    return g;
}

std::vector<uint8_t> ABTestData::ToBytes(const std::string& caseName, bool setABTest,
                                         const nrbf::Dictionary<std::string, std::string>& abTestVariables) {
    return nrbf::Write(ToGraph(caseName, setABTest, abTestVariables));
}

nrbf::Result<ABTestData> ABTestData::FromGraph(const nrbf::Graph& g) {
    const auto* root = g.Get<ClassNode>(g.root);
    // A root that is no class at all gives a null pointer, so that test must come before the name
    // is read.
    if (!root || root->info->name != "ABTestData") return Error{"the root is not an ABTestData record"};
    ABTestData data;
    // Missing or null leaves the name empty, while a value of another type fails the whole read.
    if (const Value* v = root->Find("caseName"); v && !v->IsNull()) {
        const auto* s = g.Get<nrbf::StringNode>(*v);
        if (!s) return Error{"caseName is not a string"};
        data.caseName = s->value;
    }
    if (const Value* v = root->Find("setABTest")) {
        if (!v->Is(PrimitiveType::Boolean)) return Error{"setABTest is not a Boolean"};
        data.setABTest = v->AsBool();
    }
    if (const Value* v = root->Find("abTestVariables")) {
        auto map = nrbf::ReadStringDictionary(g, *v);
        if (!map) return Error{"abTestVariables: " + map.error()};
        // Two layers are unwrapped here: the result says whether the value was a readable map, and
        // the optional inside it is empty when there was none, which leaves the field an empty
        // dictionary.
        if (map->has_value()) data.abTestVariables = std::move(**map);
    }
    return data;
}

nrbf::Result<ABTestData> ABTestData::FromBytes(std::span<const uint8_t> bytes) {
    auto graph = nrbf::Read(bytes);
    if (!graph) return Error{graph.error()};
    return FromGraph(*graph);
}
