/*
 * Turns the bytes of an NRBF stream into a Graph, or into one error that gives a byte position. A
 * single forward pass reads records into nodes; since a value may refer to an object that comes
 * later, references are noted as fixups and patched once the end record is reached. The finished
 * graph is then walked to refuse cycles and long reference chains. The record readers call each
 * other through Slot, share the position, the id tables and the running totals, and return false
 * on failure, which callers pass straight up.
 */
#include "platform/nrbf/Reader.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace nrbf {
namespace {

// Bytes 0, 4 and 17 or more are refused, so this test has to pass before a byte from the stream is
// cast to PrimitiveType.
bool IsValuePrimitive(uint8_t t) {
    return (t >= 1 && t <= 16 && t != 4);
}

// The fewest bytes one value of the type takes, for checking an array length against the bytes left.
size_t MinSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            // Boolean, Byte and SByte take exactly one byte, but a Char takes one to four and a
            // Decimal is a length-prefixed text, so for those two this is a lower bound.
            // PrimitiveValue also uses the result as the exact width of the fixed-size types, so a
            // wrong size shifts all later reads.
            return 1;
    }
}

// The first name that occurs a second time, or null.
const std::string* RepeatedName(const std::vector<std::string>& names) {
    std::unordered_set<std::string_view> seen;
    for (const std::string& name : names)
        if (!seen.insert(name).second) return &name;
    return nullptr;
}

class StreamReader {
public:
    StreamReader(std::span<const uint8_t> bytes, const ReadLimits& limits) : in_(bytes), limits_(limits) {}

    Result<Graph> Run() {
        if (in_.size() > limits_.maxBytes)
            return Error{"stream of " + std::to_string(in_.size()) + " bytes exceeds the limit of " +
                         std::to_string(limits_.maxBytes)};
        if (!ReadAll()) return Error{error_};
        return std::move(g_);
    }

private:
    // A reference whose target may not have been read yet. The slot pointer has to stay valid
    // until ReadAll patches it, so the value vector of a node must not be resized once its slots
    // are being read.
    struct Fixup {
        Value* slot;
        int32_t target;
        size_t at;
    };

    bool ReadAll() {
        uint8_t first = 0;
        if (!U8(first)) return false;
        if (first != 0x00)
            return Fail("not a serialization stream (first record type " + std::to_string(first) + ")");
        // The header is 17 bytes: the type byte and four 32-bit numbers. The root id is kept until
        // the end, because the root object has not been read yet.
        int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
        if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0)
            return Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        for (;;) {
            const size_t at = pos_;
            uint8_t rt = 0;
            if (!U8(rt)) return Fail("truncated: the message end record is missing");
            if (rt == 0x0B) break;
            NodeId ignored = 0;
            switch (rt) {
                case 0x0C:
                    if (!Library()) return false;
                    break;
                case 0x01:
                case 0x04:
                case 0x05:
                    if (!Class(rt, 1, ignored)) return false;
                    break;
                case 0x06:
                    if (!StringRecord(ignored)) return false;
                    break;
                case 0x07:
                case 0x0F:
                case 0x10:
                case 0x11:
                    if (!Array(rt, 1, ignored)) return false;
                    break;
                default:
                    return FailAt(at, UnexpectedRecord(rt) + " between objects");
            }
        }
        // All objects are known now, so an id still absent from objects_ does not exist in the
        // stream.
        for (const Fixup& f : fixups_) {
            auto it = objects_.find(f.target);
            if (it == objects_.end())
                return FailAt(f.at, "reference to missing object " + std::to_string(f.target));
            // Value types live inline where they are used; a reference to one would let a small stream
            // stand for an exponentially large tree.
            if (f.target < 0) return FailAt(f.at, "reference to the value type " + std::to_string(f.target));
            *f.slot = Value::Ref(it->second);
        }
        auto root = objects_.find(rootId);
        if (root == objects_.end()) return Fail("the root object " + std::to_string(rootId) + " is missing");
        g_.root = root->second;
        // CheckShape follows the values, so it has to run after the fixups; before them a cycle
        // would look like a few nulls.
        return CheckShape();
    }

    static std::string UnexpectedRecord(uint8_t rt) {
        if (rt == 0x02 || rt == 0x03)
            return "record type " + std::to_string(rt) + " (a class without member types) is not supported";
        if (rt >= 0x12 && rt <= 0x16)
            return "record type " + std::to_string(rt) + " (a remote call) is not supported";
        if (rt > 0x16) return "unknown record type " + std::to_string(rt);
        return "unexpected record type " + std::to_string(rt);
    }

    // Refuses cycles and chains of references longer than the depth limit, so that code walking the
    // graph recursively stays within a bounded stack.
    bool CheckShape() {
        // Walks depth first from each node not seen yet, so objects the root does not reach are
        // held to the same rules. The explicit stack keeps the walk itself from recursing.
        const size_t n = g_.size();
        std::vector<uint8_t> state(n, 0);  // 0 unseen, 1 on the path, 2 done
        // The longest chain of references below a node, counted in steps: 0 for a node that refers
        // to no other.
        std::vector<uint32_t> height(n, 0);
        std::vector<std::pair<NodeId, size_t>> stack;
        for (NodeId start = 0; start < n; ++start) {
            if (state[start] != 0) continue;
            stack.emplace_back(start, 0);
            state[start] = 1;
            while (!stack.empty()) {
                auto& [node, next] = stack.back();
                const std::vector<Value>* values = Children(node);
                bool descended = false;
                // next is advanced before a child is pushed. emplace_back may move the stack's
                // storage and leave node and next dangling, so the loop is left at once after a
                // push.
                while (values && next < values->size()) {
                    const Value& v = (*values)[next++];
                    if (!v.IsNode()) continue;
                    const NodeId child = v.node();
                    // A child on the current path closes a cycle. One that is done is fine: two
                    // values may share an object, and its height is already final.
                    if (state[child] == 1) return Fail("the objects refer to each other in a cycle");
                    if (state[child] == 0) {
                        state[child] = 1;
                        stack.emplace_back(child, 0);
                        descended = true;
                        break;
                    }
                    height[node] = std::max(height[node], height[child] + 1);
                }
                if (descended) continue;
                const NodeId done = node;
                state[done] = 2;
                // With a limit of 64, a chain of 64 nodes passes, as its top has height 63; a 65th
                // node gives height 64 and is refused.
                if (height[done] >= limits_.maxDepth)
                    return Fail("objects nest deeper than " + std::to_string(limits_.maxDepth));
                stack.pop_back();
                if (!stack.empty()) {
                    // The parent pushed this child before its height was known, so it takes it
                    // over now.
                    const NodeId parent = stack.back().first;
                    height[parent] = std::max(height[parent], height[done] + 1);
                }
            }
        }
        return true;
    }

    // Gives null for strings and primitive arrays, which cannot refer to other nodes; CheckShape
    // treats them as leaves.
    const std::vector<Value>* Children(NodeId n) {
        Node& node = g_[n];
        if (auto* c = std::get_if<ClassNode>(&node)) return &c->values;
        if (auto* a = std::get_if<ObjectArrayNode>(&node)) return &a->items;
        return nullptr;
    }

    // --- records ---

    bool Library() {
        int32_t id = 0;
        std::string name;
        if (!I32(id) || !Str(name)) return false;
        if (!libraries_.emplace(id, std::move(name)).second)
            return Fail("library id " + std::to_string(id) + " is used twice");
        return true;
    }

    // An empty name passes here; the callers refuse it, because an empty library is what marks a
    // class without one.
    bool LibraryName(int32_t id, std::string& out) {
        auto it = libraries_.find(id);
        if (it == libraries_.end()) return Fail("unknown library " + std::to_string(id));
        out = it->second;
        return true;
    }

    // Checks a count from the stream before memory is set aside for it. The negative test comes
    // first so that the casts keep the value. With 4000 bytes left, 1000 items of 8 bytes fail, as
    // they need 8000. A bytesEach of 0 switches off the last test, for items that may share bytes.
    bool Count(int32_t n, size_t bytesEach, uint32_t limit, const char* what) {
        if (n < 0) return Fail(std::string("negative ") + what);
        if (static_cast<uint64_t>(n) > limit)
            return Fail(std::string(what) + " " + std::to_string(n) + " exceeds the limit of " +
                        std::to_string(limit));
        if (static_cast<uint64_t>(n) * bytesEach > Left())
            return Fail(std::string(what) + " " + std::to_string(n) + " does not fit in the " +
                        std::to_string(Left()) + " bytes left");
        return true;
    }

    // Adds to a total for the whole stream, so many small arrays are limited just as one large
    // one. Callers ask before they allocate.
    bool Budget(uint64_t values) {
        values_ += values;
        if (values_ > limits_.maxValues)
            return Fail("more than " + std::to_string(limits_.maxValues) + " values in the stream");
        return true;
    }

    NodeId NewNode(Node node) {
        const NodeId id = g_.Add(std::move(node));
        return id;
    }

    bool Register(int32_t objectId, NodeId node) {
        if (objectId == 0) return Fail("object id 0 is not allowed");
        if (!objects_.emplace(objectId, node).second)
            return Fail("object id " + std::to_string(objectId) + " is used twice");
        return true;
    }

    // At the limit itself the next object is refused, so the graph holds maxNodes at most. The
    // record readers call this first and add no other node before their own.
    bool RoomForNode() {
        if (g_.size() >= limits_.maxNodes)
            return Fail("more than " + std::to_string(limits_.maxNodes) + " objects in the stream");
        return true;
    }

    // Two passes, because the stream holds the type bytes of all members first and the details
    // after them. An Int32 member followed by a system class member gives two type bytes, then the
    // primitive code, then the class name.
    bool TypeRefs(std::vector<TypeRef>& types) {
        for (TypeRef& t : types) {
            uint8_t b = 0;
            if (!U8(b)) return false;
            if (b > 7) return Fail("unknown member type " + std::to_string(b));
            t.binaryType = static_cast<BinaryType>(b);
        }
        for (TypeRef& t : types)
            if (!TypeExtra(t)) return false;
        return true;
    }

    bool TypeExtra(TypeRef& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                uint8_t p = 0;
                if (!U8(p)) return false;
                if (!IsValuePrimitive(p)) return Fail("unknown primitive type " + std::to_string(p));
                t.primitive = static_cast<PrimitiveType>(p);
                return true;
            }
            case BinaryType::SystemClass:
                return Str(t.className);
            case BinaryType::Class: {
                int32_t lib = 0;
                if (!Str(t.className) || !I32(lib) || !LibraryName(lib, t.library)) return false;
                if (t.library.empty()) return Fail("library " + std::to_string(lib) + " has no name");
                return true;
            }
            default:
                return true;
        }
    }

    // Reads a class record of one of three kinds: 0x01 borrows the metadata of an earlier class
    // object, 0x04 spells out its members, and 0x05 adds a library id after them. depth counts the
    // nested records down to this one, itself included.
    bool Class(uint8_t rt, uint32_t depth, NodeId& out) {
        if (depth > limits_.maxDepth)
            return Fail("records nest deeper than " + std::to_string(limits_.maxDepth));
        if (!RoomForNode()) return false;
        int32_t objectId = 0;
        if (!I32(objectId)) return false;
        std::shared_ptr<const ClassInfo> info;
        if (rt == 0x01) {
            int32_t metadataId = 0;
            if (!I32(metadataId)) return false;
            auto it = metadata_.find(metadataId);
            if (it == metadata_.end())
                return Fail("class metadata " + std::to_string(metadataId) + " is missing");
            info = it->second;
        } else {
            auto fresh = std::make_shared<ClassInfo>();
            int32_t count = 0;
            // Two bytes is the least a member can take: one for the length of its name and one for
            // its type.
            if (!Str(fresh->name) || !I32(count) || !Count(count, 2, limits_.maxMembers, "member count"))
                return false;
            fresh->memberNames.resize(static_cast<size_t>(count));
            for (auto& name : fresh->memberNames)
                if (!Str(name)) return false;
            // Members are looked up by name, so a second one of a name would be read by some and hidden
            // from others (a dump shows one value, the game reads the other).
            if (const std::string* twice = RepeatedName(fresh->memberNames))
                return Fail("class " + fresh->name + " names the member " + *twice + " twice");
            fresh->memberTypes.resize(static_cast<size_t>(count));
            if (!TypeRefs(fresh->memberTypes)) return false;
            if (rt == 0x05) {
                int32_t lib = 0;
                if (!I32(lib) || !LibraryName(lib, fresh->library)) return false;
                if (fresh->library.empty()) return Fail("library " + std::to_string(lib) + " has no name");
            }
            info = std::move(fresh);
        }
        // A 0x01 record is entered too, so a later record may name it as its source, not just the
        // one that spelled the members out. This happens before the values are read, so that
        // nested records can already use it.
        if (!metadata_.emplace(objectId, info).second)
            return Fail("object id " + std::to_string(objectId) + " is used twice");
        const size_t members = info->memberNames.size();
        // The start of a 0x01 record is nine bytes but may stand for up to maxMembers values, so
        // the total is checked before the vector is made.
        if (!Budget(members)) return false;
        // A negative object id is what marks a value type; the writer hands out such ids.
        out = NewNode(ClassNode{info, objectId < 0, std::vector<Value>(members)});
        if (!Register(objectId, out)) return false;
        // Nested records add nodes to g_ while this reference and the slot references are in use,
        // so the code relies on Graph keeping a node's address when others are added.
        auto& node = std::get<ClassNode>(g_[out]);
        for (size_t i = 0; i < members; ++i) {
            const TypeRef& t = info->memberTypes[i];
            // A primitive member is bare bytes, so it must not go through Slot, which would take
            // its first byte for a record type.
            if (t.binaryType == BinaryType::Primitive) {
                if (!PrimitiveValue(t.primitive, node.values[i])) return false;
                continue;
            }
            uint32_t consumed = 0;
            if (!Slot(node.values[i], depth, false, 1, consumed)) return false;
        }
        return true;
    }

    bool StringRecord(NodeId& out) {
        if (!RoomForNode()) return false;
        int32_t objectId = 0;
        std::string s;
        if (!I32(objectId) || !Str(s)) return false;
        out = NewNode(StringNode{std::move(s)});
        return Register(objectId, out);
    }

    // Reads an array record: 0x0F holds bare primitives, 0x07 states shape, lengths and item type,
    // and 0x10 and 0x11 are plain lists of objects and strings. 0x0F returns early because its
    // items become raw bits; the others share the loop at the end.
    bool Array(uint8_t rt, uint32_t depth, NodeId& out) {
        if (depth > limits_.maxDepth)
            return Fail("records nest deeper than " + std::to_string(limits_.maxDepth));
        if (!RoomForNode()) return false;
        int32_t objectId = 0;
        if (!I32(objectId)) return false;
        if (rt == 0x0F) {
            int32_t length = 0;
            uint8_t p = 0;
            if (!I32(length) || !U8(p)) return false;
            if (!IsValuePrimitive(p)) return Fail("unknown primitive array type " + std::to_string(p));
            const auto type = static_cast<PrimitiveType>(p);
            if (!Count(length, MinSize(type), limits_.maxArrayLength, "array length") || !Budget(length))
                return false;
            PrimitiveArrayNode a{type, std::vector<uint64_t>(static_cast<size_t>(length))};
            // The items share the type of the array, so just their bits are kept. For Decimal
            // those are indexes into g_.decimals.
            for (auto& bits : a.items) {
                Value v;
                if (!PrimitiveValue(type, v)) return false;
                bits = v.bits;
            }
            out = NewNode(std::move(a));
            return Register(objectId, out);
        }
        ObjectArrayNode a;
        // 64 bits wide, so the product below cannot overflow before it is tested: a total within
        // the 32-bit limit times a 32-bit length still fits.
        int64_t total = 1;
        if (rt == 0x07) {
            uint8_t shape = 0;
            int32_t rank = 0;
            if (!U8(shape) || !I32(rank)) return false;
            if (shape > 5) return Fail("unknown array shape " + std::to_string(shape));
            a.shape = static_cast<ArrayShape>(shape);
            const bool single = a.shape == ArrayShape::Single || a.shape == ArrayShape::SingleOffset ||
                                a.shape == ArrayShape::Jagged || a.shape == ArrayShape::JaggedOffset;
            if (rank < 1 || rank > 32 || (single && rank != 1))
                return Fail("bad array rank " + std::to_string(rank));
            a.lengths.resize(static_cast<size_t>(rank));
            for (auto& l : a.lengths) {
                if (!I32(l)) return false;
                if (l < 0) return Fail("negative array length");
                total *= l;
                if (total > static_cast<int64_t>(limits_.maxArrayLength))
                    return Fail("array of more than " + std::to_string(limits_.maxArrayLength) + " items");
            }
            const bool offset = shape >= 3;
            if (offset) {
                a.lowerBounds.resize(static_cast<size_t>(rank));
                for (auto& b : a.lowerBounds)
                    if (!I32(b)) return false;
            }
            uint8_t bt = 0;
            if (!U8(bt)) return false;
            if (bt > 7) return Fail("unknown array item type " + std::to_string(bt));
            a.itemType.binaryType = static_cast<BinaryType>(bt);
            if (!TypeExtra(a.itemType)) return false;
        } else {
            int32_t length = 0;
            // The length is not measured against the bytes left, as one run of nulls can fill
            // thousands of items with five bytes. The array limit and the value budget hold it
            // down instead.
            if (!I32(length) || !Count(length, 0, limits_.maxArrayLength, "array length")) return false;
            a.record =
                rt == 0x10 ? ObjectArrayNode::Record::SingleObject : ObjectArrayNode::Record::SingleString;
            a.itemType = rt == 0x10 ? TypeRef::Object() : TypeRef::String();
            a.lengths = {length};
            total = length;
        }
        const bool primitiveItems = a.itemType.binaryType == BinaryType::Primitive;
        if (primitiveItems && static_cast<uint64_t>(total) * MinSize(a.itemType.primitive) > Left())
            return Fail("array of " + std::to_string(total) + " items does not fit in the bytes left");
        if (!Budget(static_cast<uint64_t>(total))) return false;
        a.items.resize(static_cast<size_t>(total));
        out = NewNode(std::move(a));
        if (!Register(objectId, out)) return false;
        auto& node = std::get<ObjectArrayNode>(g_[out]);
        const uint32_t count = static_cast<uint32_t>(total);
        // Slot reports how many items it settled. In an array of 10, a run of 4 nulls at item 3 is
        // checked against the 7 items remaining and moves i to 7.
        for (uint32_t i = 0; i < count;) {
            if (primitiveItems) {
                if (!PrimitiveValue(node.itemType.primitive, node.items[i])) return false;
                ++i;
                continue;
            }
            uint32_t consumed = 0;
            if (!Slot(node.items[i], depth, true, count - i, consumed)) return false;
            i += consumed;
        }
        return true;
    }

    // One member value or array item that is not an inline primitive. A run of nulls may cover several
    // items, never more than `remaining`.
    bool Slot(Value& slot, uint32_t depth, bool inArray, uint32_t remaining, uint32_t& consumed) {
        consumed = 1;
        for (;;) {
            const size_t at = pos_;
            uint8_t rt = 0;
            if (!U8(rt)) return false;
            NodeId node = 0;
            switch (rt) {
                // A library may be declared right before the value that needs it, so the loop goes
                // on to the next record for the same slot.
                case 0x0C:
                    if (!Library()) return false;
                    continue;
                case 0x0A:
                    slot = Value::Null();
                    return true;
                case 0x0D:
                case 0x0E: {
                    if (!inArray) return FailAt(at, "a run of nulls outside an array");
                    uint32_t n = 0;
                    if (rt == 0x0D) {
                        uint8_t b = 0;
                        if (!U8(b)) return false;
                        n = b;
                    } else {
                        int32_t v = 0;
                        if (!I32(v)) return false;
                        if (v < 0) return FailAt(at, "negative run of nulls");
                        n = static_cast<uint32_t>(v);
                    }
                    // A run of 0 would settle no item and leave the array loop where it was.
                    if (n == 0) return FailAt(at, "empty run of nulls");
                    if (n > remaining)
                        return FailAt(at, "a run of " + std::to_string(n) + " nulls overruns the array by " +
                                              std::to_string(n - remaining));
                    consumed = n;  // the items are already null
                    return true;
                }
                case 0x09: {
                    int32_t target = 0;
                    if (!I32(target)) return false;
                    if (!Budget(1)) return false;
                    // Even a target already read is deferred, so that all references meet the same
                    // checks in ReadAll.
                    fixups_.push_back({&slot, target, at});
                    return true;
                }
                case 0x08: {
                    uint8_t p = 0;
                    if (!U8(p)) return false;
                    if (!IsValuePrimitive(p))
                        return FailAt(at, "unknown primitive type " + std::to_string(p));
                    return PrimitiveValue(static_cast<PrimitiveType>(p), slot);
                }
                case 0x06:
                    if (!StringRecord(node)) return false;
                    slot = Value::Ref(node);
                    return true;
                case 0x01:
                case 0x04:
                case 0x05:
                    if (!Class(rt, depth + 1, node)) return false;
                    slot = Value::Ref(node);
                    return true;
                case 0x07:
                case 0x0F:
                case 0x10:
                case 0x11:
                    if (!Array(rt, depth + 1, node)) return false;
                    slot = Value::Ref(node);
                    return true;
                default:
                    return FailAt(at,
                                  UnexpectedRecord(rt) + (inArray ? " in an array" : " in a member value"));
            }
        }
    }

    // --- primitives ---

    bool PrimitiveValue(PrimitiveType t, Value& out) {
        uint64_t bits = 0;
        switch (t) {
            case PrimitiveType::Char: {
                uint32_t cp = 0;
                if (!Utf8Char(cp)) return false;
                bits = cp;
                break;
            }
            case PrimitiveType::Decimal: {
                std::string text;
                if (!Str(text)) return false;
                if (text.empty() || text.size() > 64) return Fail("bad decimal value");
                // bits holds the position of the text in g_.decimals, taken before the push: the
                // first decimal gets 0.
                bits = g_.decimals.size();
                g_.decimals.push_back(std::move(text));
                break;
            }
            default:
                // The unused high bits are zero, also for negative numbers: an Int16 of -1 is kept
                // as 0xFFFF.
                if (!Fixed(MinSize(t), bits)) return false;
                // The top two bits are masked off for the range test but stay in the stored value,
                // so the writer can put them back unchanged.
                if (t == PrimitiveType::DateTime &&
                    (bits & 0x3FFFFFFFFFFFFFFFull) > static_cast<uint64_t>(3155378975999999999))
                    return Fail("date out of range");
                break;
        }
        out = Value::Primitive(t, bits);
        return true;
    }

    // The lead byte gives the number of continuation bytes, and each of those adds six bits: E2 82
    // AC goes from 0x02 over 0x82 to 0x20AC.
    bool Utf8Char(uint32_t& cp) {
        uint8_t b0 = 0;
        if (!U8(b0)) return false;
        int extra = 0;
        uint32_t min = 0;
        if (b0 < 0x80) {
            cp = b0;
            return true;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, min = 0x10000;
        } else {
            return Fail("invalid UTF-8");
        }
        for (int i = 0; i < extra; ++i) {
            uint8_t b = 0;
            if (!U8(b)) return false;
            if ((b & 0xC0) != 0x80) return Fail("invalid UTF-8");
            cp = (cp << 6) | (b & 0x3F);
        }
        // min refuses a value spelled with more bytes than it needs: C0 80 decodes to 0, below the
        // 0x80 where two bytes start. The upper bound also catches lead bytes F5 to F7, which pass
        // the bit tests above.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Fail("invalid UTF-8");
        return true;
    }

    static bool ValidUtf8(const uint8_t* p, size_t n) {
        size_t i = 0;
        while (i < n) {
            const uint8_t b0 = p[i];
            if (b0 < 0x80) {
                ++i;
                continue;
            }
            int extra = 0;
            uint32_t cp = 0, min = 0;
            if ((b0 & 0xE0) == 0xC0) {
                extra = 1, cp = b0 & 0x1F, min = 0x80;
            } else if ((b0 & 0xF0) == 0xE0) {
                extra = 2, cp = b0 & 0x0F, min = 0x800;
            } else if ((b0 & 0xF8) == 0xF0) {
                extra = 3, cp = b0 & 0x07, min = 0x10000;
            } else {
                return false;
            }
            // n - i counts the lead byte too, so a three-byte character with 2 bytes left is
            // refused here, before the loop would read past the end.
            if (n - i <= static_cast<size_t>(extra)) return false;
            for (int k = 1; k <= extra; ++k) {
                const uint8_t b = p[i + static_cast<size_t>(k)];
                if ((b & 0xC0) != 0x80) return false;
                cp = (cp << 6) | (b & 0x3F);
            }
            if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            i += static_cast<size_t>(extra) + 1;
        }
        return true;
    }

    // The length comes first, seven bits per byte with the lowest first, and the top bit says that
    // another byte follows. AC 02 gives 0x2C plus 2 shifted by 7, which is 300.
    bool Str(std::string& out) {
        const size_t at = pos_;
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            uint8_t b = 0;
            if (!U8(b)) return false;
            // The fifth byte may add just three bits, which keeps the length within 31 bits. The
            // mask also refuses its top bit, so the loop ends here and the shift stops at 28.
            if (i == 4 && (b & 0xF8) != 0) return FailAt(at, "string length is not a valid 7-bit number");
            length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        if (length > limits_.maxStringBytes)
            return FailAt(at, "string of " + std::to_string(length) + " bytes exceeds the limit of " +
                                  std::to_string(limits_.maxStringBytes));
        if (length > Left())
            return FailAt(at, "string of " + std::to_string(length) + " bytes does not fit in the " +
                                  std::to_string(Left()) + " bytes left");
        const uint8_t* p = in_.data() + pos_;
        if (!ValidUtf8(p, length)) return FailAt(at, "string is not valid UTF-8");
        out.assign(reinterpret_cast<const char*>(p), length);
        pos_ += length;
        return true;
    }

    size_t Left() const { return in_.size() - pos_; }

    // Reads n bytes, at most 8, lowest first: 2C 01 gives 0x012C, which is 300. When too few are
    // left, out and pos_ stay as they were.
    bool Fixed(size_t n, uint64_t& out) {
        if (Left() < n) return Fail("truncated");
        out = 0;
        for (size_t i = 0; i < n; ++i) out |= static_cast<uint64_t>(in_[pos_ + i]) << (8 * i);
        pos_ += n;
        return true;
    }
    bool U8(uint8_t& b) {
        uint64_t v = 0;
        if (!Fixed(1, v)) return false;
        b = static_cast<uint8_t>(v);
        return true;
    }
    bool I32(int32_t& out) {
        uint64_t v = 0;
        if (!Fixed(4, v)) return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }

    bool Fail(const std::string& message) { return FailAt(pos_, message); }
    bool FailAt(size_t at, const std::string& message) {
        // The first message wins; a later one from a caller further up is dropped.
        if (error_.empty()) error_ = "at byte " + std::to_string(at) + ": " + message;
        return false;
    }

    // A view, so the caller's bytes have to outlive the read; the graph gets copies.
    std::span<const uint8_t> in_;
    ReadLimits limits_;
    size_t pos_ = 0;
    Graph g_;
    std::unordered_map<int32_t, NodeId> objects_;
    // Shared with the nodes, so objects with the same metadata point to one ClassInfo.
    std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> metadata_;
    std::unordered_map<int32_t, std::string> libraries_;
    std::vector<Fixup> fixups_;
    uint64_t values_ = 0;
    std::string error_;
};

}  // namespace

Result<Graph> Read(std::span<const uint8_t> bytes, const ReadLimits& limits) {
    return StreamReader(bytes, limits).Run();
}

}  // namespace nrbf
