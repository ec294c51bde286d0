/*
 * Stores nodes in an append-only sequence and builds class instances for it. A ClassBuilder
 * gathers values, with new or reused metadata, and AddTo hands both to the graph, whose returned
 * id is what other values use to refer to the node.
 */
#include "platform/nrbf/Graph.h"

#include <cassert>

namespace nrbf {

int ClassInfo::IndexOf(std::string_view member) const {
    for (size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
}

const Value* ClassNode::Find(std::string_view member) const {
    const int i = info ? info->IndexOf(member) : -1;
    // Null also covers a node without metadata and one that holds fewer values than its class has
    // members.
    return i < 0 || static_cast<size_t>(i) >= values.size() ? nullptr : &values[static_cast<size_t>(i)];
}

NodeId Graph::Add(Node node) {
    nodes_.push_back(std::move(node));
    // The id is the node's position, so the first node gets 0.
    return static_cast<NodeId>(nodes_.size() - 1);
}

NodeId Graph::AddClass(std::shared_ptr<const ClassInfo> info, std::vector<Value> values, bool valueType) {
    assert(info && info->memberNames.size() == values.size() && "one value per member");
    return Add(ClassNode{std::move(info), valueType, std::move(values)});
}

ClassBuilder::ClassBuilder(std::string name, std::string library) {
    info_.name = std::move(name);
    info_.library = std::move(library);
}

ClassBuilder::ClassBuilder(std::shared_ptr<const ClassInfo> shared) : shared_(std::move(shared)) {
    assert(shared_ && "metadata to reuse");
    values_.reserve(shared_->memberNames.size());
}

ClassBuilder& ClassBuilder::Member(std::string_view name, const TypeRef& type, Value value) {
    if (shared_) {
        // The count of values collected so far is the position of the next member, so a skipped or
        // swapped member fails here.
        assert(values_.size() < shared_->memberNames.size() && shared_->memberNames[values_.size()] == name &&
               shared_->memberTypes[values_.size()] == type && "members in the order of the reused metadata");
        (void)name;
        (void)type;
    } else {
        info_.memberNames.emplace_back(name);
        info_.memberTypes.push_back(type);
    }
    values_.push_back(value);
    return *this;
}

NodeId ClassBuilder::AddTo(Graph& g, bool valueType) {
    // Both branches leave the builder spent: the values, and any metadata it built itself, are
    // moved out, so call this once per instance.
    auto info = shared_ ? shared_ : std::make_shared<const ClassInfo>(std::move(info_));
    return g.AddClass(std::move(info), std::move(values_), valueType);
}

}  // namespace nrbf
