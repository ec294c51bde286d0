/*
 * Walks two graphs in step from their roots and stops at the first mismatch. Values compares nulls
 * and primitives itself and passes references to Nodes, which pairs the two ids and then compares
 * contents, calling back into Values for members and items. The pairing, kept for the whole walk,
 * is what reveals changed sharing, and the path grows with each step down so that the message can
 * say where the mismatch lies.
 */
#include "platform/nrbf/GraphDiff.h"

#include <unordered_map>

namespace nrbf {
namespace {

// Primitives other than Boolean and Int32 are shown as their stored bits read as an unsigned
// number, so an Int64 of -1 appears as 18446744073709551615.
std::string Describe(const Graph& g, const Value& v) {
    if (v.IsNull()) return "null";
    if (v.Is(PrimitiveType::Boolean)) return v.AsBool() ? "true" : "false";
    if (v.Is(PrimitiveType::Int32)) return "the value " + std::to_string(v.AsInt32());
    if (v.kind == Value::Kind::Primitive) return "the value " + std::to_string(v.bits);
    if (!g.Contains(v.node())) return "a missing object";
    const Node& n = g[v.node()];
    if (const auto* c = std::get_if<ClassNode>(&n)) return "a " + c->info->name;
    if (std::holds_alternative<StringNode>(n)) return "a text";
    return "an array";
}

class Differ {
public:
    Differ(const Graph& a, const Graph& b) : a_(a), b_(b) {}

    bool Values(const Value& x, const Value& y, const std::string& path) {
        // The primitive type counts as well as the bits: an Int32 of 1 and a Boolean true both
        // store 1, yet they differ.
        if (x.kind != y.kind || (x.kind == Value::Kind::Primitive && x.type != y.type))
            return Fail(path, Describe(a_, x) + " would become " + Describe(b_, y));
        if (x.kind == Value::Kind::Null) return true;
        if (x.kind == Value::Kind::Primitive) {
            if (x.type == PrimitiveType::Decimal) {
                // The bits of a Decimal are an index into its own graph's text table. The same
                // number may sit at index 0 in one graph and 3 in the other, so the texts are
                // compared; an index outside the table makes at() throw.
                if (a_.decimals.at(x.bits) != b_.decimals.at(y.bits))
                    return Fail(path, "the number would change");
                return true;
            }
            // This compares raw bits, with no tolerance for floating-point types.
            if (x.bits != y.bits) return Fail(path, Describe(a_, x) + " would become " + Describe(b_, y));
            return true;
        }
        return Nodes(x.node(), y.node(), path);
    }

    const std::string& error() const { return error_; }

private:
    // Ids may differ between the graphs, but they must match one to one. The two maps hold that
    // pairing, one for each direction.
    bool Nodes(NodeId x, NodeId y, const std::string& path) {
        if (!a_.Contains(x) || !b_.Contains(y)) return Fail(path, "an object is missing");
        const auto seenX = aToB_.find(x);
        const auto seenY = bToA_.find(y);
        // If node 5 was paired with 7 and now meets 9, one shared object has become two. If 6 is
        // new but meets 7, two objects have become one, which only the reverse map can show.
        // Meeting 7 again is a match, and its contents need no second look.
        if (seenX != aToB_.end() || seenY != bToA_.end()) {
            if (seenX != aToB_.end() && seenX->second == y) return true;
            if (seenX != aToB_.end())
                return Fail(
                    path, "the object shared with " + pathOf_[x] + " would be written as a copy of its own");
            // Since x is new here, y must be the one already seen, so both lookups find an entry.
            return Fail(path, "a separate object would become the one at " + pathOf_[bToA_[y]]);
        }
        // The pair is recorded before its contents are compared. A cycle that leads back to x then
        // ends at the lookup above; recorded afterwards, it would recurse without end.
        aToB_[x] = y;
        bToA_[y] = x;
        pathOf_[x] = path;
        const Node& p = a_[x];
        const Node& q = b_[y];
        // Once both nodes hold the same alternative, the std::get calls on q below cannot throw.
        if (p.index() != q.index())
            return Fail(path, Describe(a_, Value::Ref(x)) + " would become " + Describe(b_, Value::Ref(y)));
        if (const auto* c = std::get_if<ClassNode>(&p)) return Classes(*c, std::get<ClassNode>(q), path);
        if (const auto* s = std::get_if<StringNode>(&p))
            return s->value == std::get<StringNode>(q).value || Fail(path, "the text would change");
        if (const auto* arr = std::get_if<PrimitiveArrayNode>(&p)) {
            const auto& other = std::get<PrimitiveArrayNode>(q);
            if (arr->type != other.type || arr->items.size() != other.items.size())
                return Fail(path, "the array would change its type or length");
            for (size_t i = 0; i < arr->items.size(); ++i)
                if (arr->items[i] != other.items[i])
                    return Fail(path + "[" + std::to_string(i) + "]",
                                "the value " + std::to_string(arr->items[i]) + " would become " +
                                    std::to_string(other.items[i]));
            return true;
        }
        const auto& arr = std::get<ObjectArrayNode>(p);
        const auto& other = std::get<ObjectArrayNode>(q);
        // Matching item counts are settled first, because the loop below indexes both arrays by
        // the length of one.
        if (arr.shape != other.shape || arr.lengths != other.lengths ||
            arr.lowerBounds != other.lowerBounds || !(arr.itemType == other.itemType) ||
            arr.items.size() != other.items.size())
            return Fail(path, "the array would change its type or length");
        for (size_t i = 0; i < arr.items.size(); ++i)
            if (!Values(arr.items[i], other.items[i], path + "[" + std::to_string(i) + "]")) return false;
        return true;
    }

    bool Classes(const ClassNode& c, const ClassNode& d, const std::string& path) {
        if (c.info->name != d.info->name)
            return Fail(path, "a " + c.info->name + " would become a " + d.info->name);
        if (c.info->library != d.info->library)
            return Fail(path,
                        "the library \"" + c.info->library + "\" would become \"" + d.info->library + "\"");
        // Member order matters, since the values are then paired by position. The loop below
        // relies on each node holding one value per member.
        if (c.info->memberNames != d.info->memberNames || !(c.info->memberTypes == d.info->memberTypes))
            return Fail(path, "the members of " + c.info->name + " would change");
        for (size_t i = 0; i < c.values.size(); ++i)
            if (!Values(c.values[i], d.values[i], path + "." + c.info->memberNames[i])) return false;
        return true;
    }

    // Returns false so that callers can report and stop in one expression. Only the first message
    // is kept.
    bool Fail(const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = path + ": " + what;
        return false;
    }

    const Graph& a_;
    const Graph& b_;
    std::unordered_map<NodeId, NodeId> aToB_, bToA_;
    std::unordered_map<NodeId, std::string> pathOf_;
    std::string error_;
};

}  // namespace

std::string FirstDifference(const Graph& original, const Graph& changed) {
    Differ d(original, changed);
    const Graph& g = original;
    // The path starts with the original root's class name, or with a fixed phrase when the root is
    // not a class instance.
    const auto* root = g.Get<ClassNode>(g.root);
    const std::string name = root ? root->info->name : "the root";
    d.Values(Value::Ref(original.root), Value::Ref(changed.root), name);
    return d.error();
}

}  // namespace nrbf
