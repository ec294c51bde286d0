/*
 * Writes a Graph as an NRBF stream. The root goes out first; objects met in its values are queued
 * and written breadth first, while value types, and strings at their first use, go out inside the
 * record that holds them. One counter gives ids to objects, value types and libraries in the order
 * they are met, so moving a lookup or a library record changes the ids after it. A class spells
 * out its members the first time, and later objects with equal metadata refer back to that one.
 */
#include "platform/nrbf/Writer.h"

#include <cassert>
#include <cstring>
#include <map>
#include <queue>
#include <string>
#include <unordered_map>

#include "platform/nrbf/RecordType.h"

namespace nrbf {
namespace {

class StreamWriter {
public:
    explicit StreamWriter(const Graph& g) : g_(g), ids_(g.size(), 0) {}

    std::vector<uint8_t> Run() {
        assert(g_.Contains(g_.root) && "the root must be a node of the graph");
        // Looked up before all else, so the root gets id 1 and the header can name it.
        const int32_t rootId = LookupNode(g_.root).id;
        Record(RecordType::SerializedStreamHeader);
        Int32(rootId);
        // The header id is -1; the 1 and 0 after it are the major and minor version, the one pair
        // the reader accepts.
        Int32(-1);
        Int32(1);
        Int32(0);
        queue_.push(g_.root);
        while (!queue_.empty()) {
            const NodeId n = queue_.front();
            queue_.pop();
            // A node is queued right after its first lookup, so its id is set by now and it is
            // written once.
            WriteObject(n, ids_[n]);
        }
        Record(RecordType::MessageEnd);
        return std::move(out_);
    }

private:
    struct Lookup {
        int32_t id;
        bool isNew;
    };

    // The reference writer remembers the last object it looked up and hands its id out again without
    // touching the counter; every other lookup advances the counter, also for an object that already has
    // an id, and a value type gets the negated counter.
    Lookup LookupNode(NodeId n) {
        // Starting from 1: A gets 1, A again gets 1 with the counter still at 2, B gets 2, and A
        // once more gets 1 but moves the counter to 4. The next new object is therefore 4.
        if (prevIsNode_ && prevNode_ == n) return {prevId_, false};
        Lookup r{};
        if (ids_[n] != 0) {
            r = {ids_[n], false};
        } else {
            ids_[n] = counter_;
            r = {counter_, true};
        }
        ++counter_;
        prevIsNode_ = true;
        prevNode_ = n;
        prevId_ = r.id;
        return r;
    }
    int32_t NextValueTypeId() { return -(counter_++); }

    // Writes the library record on first use, so it must be called where a record may start,
    // before the class or array that names the library. A known name returns its id without
    // advancing the counter.
    int32_t LibraryId(const std::string& name) {
        auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        const int32_t id = counter_++;
        prevIsNode_ = false;  // the library name is now the last object looked up
        libraries_.emplace(name, id);
        Record(RecordType::BinaryLibrary);
        Int32(id);
        String(name);
        return id;
    }
    void EnsureLibrary(const std::string& name) {
        if (!name.empty()) LibraryId(name);
    }
    // The class's own library goes first, then those of its members in order, which fixes their
    // ids.
    void EnsureLibraries(const ClassInfo& info) {
        EnsureLibrary(info.library);
        for (const TypeRef& t : info.memberTypes)
            if (t.binaryType == BinaryType::Class) EnsureLibrary(t.library);
    }

    void WriteObject(NodeId n, int32_t id) {
        const Node& node = g_[n];
        if (const auto* c = std::get_if<ClassNode>(&node)) {
            EnsureLibraries(*c->info);
            WriteClass(*c, id);
        } else if (const auto* s = std::get_if<StringNode>(&node)) {
            Record(RecordType::BinaryObjectString);
            Int32(id);
            String(s->value);
        } else if (const auto* p = std::get_if<PrimitiveArrayNode>(&node)) {
            Record(RecordType::ArraySinglePrimitive);
            Int32(id);
            Int32(static_cast<int32_t>(p->items.size()));
            Byte(static_cast<uint8_t>(p->type));
            for (uint64_t bits : p->items) Primitive(p->type, bits);
        } else {
            WriteObjectArray(std::get<ObjectArrayNode>(node), id);
        }
    }

    void WriteClass(const ClassNode& c, int32_t id) {
        const ClassInfo& info = *c.info;
        assert(info.memberNames.size() == info.memberTypes.size() &&
               info.memberNames.size() == c.values.size());
        // 0 means that no such class has been written yet; it cannot be a real id, since the
        // counter starts at 1 and value types get negative ids.
        const int32_t metadataId = KnownMetadata(info);
        if (metadataId != 0) {
            Record(RecordType::ClassWithId);
            Int32(id);
            Int32(metadataId);
        } else {
            // Remembered before the values are written, so a value type with equal metadata nested
            // in them already uses the short form.
            RememberMetadata(info, id);
            Record(info.library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                        : RecordType::ClassWithMembersAndTypes);
            Int32(id);
            String(info.name);
            Int32(static_cast<int32_t>(info.memberNames.size()));
            for (const auto& name : info.memberNames) String(name);
            // All type bytes come before the details; the reader takes them in the same two
            // passes.
            for (const auto& t : info.memberTypes) Byte(static_cast<uint8_t>(t.binaryType));
            for (const auto& t : info.memberTypes) TypeExtra(t);
            if (!info.library.empty()) Int32(libraries_.at(info.library));
        }
        for (size_t i = 0; i < c.values.size(); ++i) WriteValue(c.values[i], info.memberTypes[i]);
    }

    // Classes are matched by their whole metadata. A name seen with only a few different member sets is
    // compared directly; past that a signature keeps a stream of many look-alike classes linear.
    static constexpr size_t kDirectCompare = 8;
    // The zero bytes keep the parts apart: without them a class ab in library c would start like a
    // class a in library bc.
    static std::string Signature(const ClassInfo& info) {
        std::string sig = info.name + '\0' + info.library;
        for (size_t i = 0; i < info.memberNames.size(); ++i) {
            const TypeRef& t = info.memberTypes[i];
            sig += '\0' + info.memberNames[i] + '\0' + static_cast<char>(t.binaryType) +
                   static_cast<char>(t.primitive) + t.className + '\0' + t.library;
        }
        return sig;
    }
    // Tries the pointer first, since objects may share a ClassInfo, then the name, then the whole
    // metadata. A match found the slow way is stored under the pointer, so the next object with
    // that ClassInfo is found at once.
    int32_t KnownMetadata(const ClassInfo& info) {
        if (auto it = metadataByInfo_.find(&info); it != metadataByInfo_.end()) return it->second;
        auto named = metadataByName_.find(info.name);
        if (named == metadataByName_.end()) return 0;
        int32_t id = 0;
        if (named->second.size() <= kDirectCompare) {
            for (const auto& [known, knownId] : named->second)
                if (*known == info) id = knownId;
        } else if (auto it = metadataBySignature_.find(Signature(info)); it != metadataBySignature_.end()) {
            id = it->second;
        }
        if (id != 0) metadataByInfo_.emplace(&info, id);
        return id;
    }
    void RememberMetadata(const ClassInfo& info, int32_t id) {
        metadataByInfo_.emplace(&info, id);
        auto& named = metadataByName_[info.name];
        named.emplace_back(&info, id);
        // At the ninth class of a name all nine get a signature, because the first eight were
        // stored without one; from the tenth on each adds its own.
        if (named.size() == kDirectCompare + 1) {
            for (const auto& [known, knownId] : named)
                metadataBySignature_.emplace(Signature(*known), knownId);
        } else if (named.size() > kDirectCompare + 1) {
            metadataBySignature_.emplace(Signature(info), id);
        }
    }

    void WriteObjectArray(const ObjectArrayNode& a, int32_t id) {
        if (a.itemType.binaryType == BinaryType::Class) EnsureLibrary(a.itemType.library);
        switch (a.record) {
            case ObjectArrayNode::Record::SingleObject:
            case ObjectArrayNode::Record::SingleString:
                Record(a.record == ObjectArrayNode::Record::SingleObject ? RecordType::ArraySingleObject
                                                                         : RecordType::ArraySingleString);
                Int32(id);
                Int32(static_cast<int32_t>(a.items.size()));
                break;
            case ObjectArrayNode::Record::Binary:
                Record(RecordType::BinaryArray);
                Int32(id);
                Byte(static_cast<uint8_t>(a.shape));
                Int32(static_cast<int32_t>(a.lengths.size()));
                for (int32_t l : a.lengths) Int32(l);
                for (int32_t b : a.lowerBounds) Int32(b);
                Byte(static_cast<uint8_t>(a.itemType.binaryType));
                TypeExtra(a.itemType);
                break;
        }
        for (size_t i = 0; i < a.items.size();) {
            if (!a.items[i].IsNull()) {
                WriteValue(a.items[i], a.itemType);
                ++i;
                continue;
            }
            // Nulls in a row are packed: one takes 1 byte, 2 to 255 take 2 bytes, and 256 or more
            // take 5, since their count does not fit in a byte.
            size_t run = 1;
            while (i + run < a.items.size() && a.items[i + run].IsNull()) ++run;
            if (run == 1) {
                Record(RecordType::ObjectNull);
            } else if (run < 256) {
                Record(RecordType::ObjectNullMultiple256);
                Byte(static_cast<uint8_t>(run));
            } else {
                Record(RecordType::ObjectNullMultiple);
                Int32(static_cast<int32_t>(run));
            }
            i += run;
        }
    }

    void WriteValue(const Value& v, const TypeRef& slot) {
        // The type is already in the class or array record, so just the bare bytes follow, with no
        // record type.
        if (slot.binaryType == BinaryType::Primitive) {
            assert(v.kind == Value::Kind::Primitive && "a primitive slot holds a primitive");
            Primitive(slot.primitive, v.bits);
            return;
        }
        switch (v.kind) {
            case Value::Kind::Null:
                Record(RecordType::ObjectNull);
                return;
            case Value::Kind::Primitive:  // a boxed primitive in an object slot
                Record(RecordType::MemberPrimitiveTyped);
                Byte(static_cast<uint8_t>(v.type));
                Primitive(v.type, v.bits);
                return;
            case Value::Kind::Node:
                break;
        }
        const NodeId n = v.node();
        assert(g_.Contains(n) && "reference to a node outside the graph");
        const Node& node = g_[n];
        if (const auto* c = std::get_if<ClassNode>(&node); c && c->valueType) {
            // A value type is written in full at each use with a fresh id, and enters neither ids_
            // nor the queue; the reader refuses references to one.
            const int32_t id = NextValueTypeId();
            ++depth_;
            assert(depth_ < 1000 && "value types nest in a cycle");
            EnsureLibraries(*c->info);
            WriteClass(*c, id);
            --depth_;
            return;
        }
        const Lookup l = LookupNode(n);
        // A string is written in place at its first use, without queueing; later uses refer to its
        // id.
        if (const auto* s = std::get_if<StringNode>(&node); s && l.isNew) {
            Record(RecordType::BinaryObjectString);
            Int32(l.id);
            String(s->value);
            return;
        }
        // The first use queues the object and refers to it before its record exists, which the
        // reader settles with its fixups.
        if (l.isNew) queue_.push(n);
        Record(RecordType::MemberReference);
        Int32(l.id);
    }

    void TypeExtra(const TypeRef& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                String(t.className);
                break;
            case BinaryType::Class:
                String(t.className);
                // at throws for a library that has not been written, so EnsureLibrary has to run
                // before the record is begun.
                Int32(libraries_.at(t.library));
                break;
            default:
                break;
        }
    }

    void Primitive(PrimitiveType t, uint64_t bits) {
        // The widths have to match what the reader takes for each type. Fixed keeps the low bytes
        // of bits, so an Int16 held as 0xFFFF goes out as FF FF.
        switch (t) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                Byte(static_cast<uint8_t>(bits));
                break;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                Fixed(bits, 2);
                break;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                Fixed(bits, 4);
                break;
            case PrimitiveType::Char:
                Utf8(static_cast<uint32_t>(bits));
                break;
            case PrimitiveType::Decimal:
                String(g_.decimals.at(static_cast<size_t>(bits)));
                break;
            default:
                Fixed(bits, 8);
                break;
        }
    }

    void Record(RecordType rt) { Byte(static_cast<uint8_t>(rt)); }
    void Byte(uint8_t b) { out_.push_back(b); }
    void Fixed(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Int32(int32_t v) { Fixed(static_cast<uint32_t>(v), 4); }
    void String(const std::string& s) {
        // 300 is 0x12C: its low seven bits, 0x2C, with the top bit set give AC, and the remaining
        // 2 gives 02. The do loop writes a length byte for an empty string too.
        uint32_t n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            if (n != 0) b |= 0x80;
            out_.push_back(b);
        } while (n != 0);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    // The reverse of the reader's Utf8Char: 0x20AC is below 0x10000, so it becomes E2 82 AC.
    void Utf8(uint32_t cp) {
        if (cp < 0x80) {
            Byte(static_cast<uint8_t>(cp));
        } else if (cp < 0x800) {
            Byte(static_cast<uint8_t>(0xC0 | (cp >> 6)));
            Byte(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            Byte(static_cast<uint8_t>(0xE0 | (cp >> 12)));
            Byte(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            Byte(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else {
            Byte(static_cast<uint8_t>(0xF0 | (cp >> 18)));
            Byte(static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
            Byte(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            Byte(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        }
    }

    const Graph& g_;
    // The object id of each node, 0 until its first lookup.
    std::vector<int32_t> ids_;
    std::vector<uint8_t> out_;
    std::queue<NodeId> queue_;
    std::map<std::string, int32_t> libraries_;
    // Keyed by address, so the graph's ClassInfo objects must stay alive and in place while
    // writing.
    std::unordered_map<const ClassInfo*, int32_t> metadataByInfo_;
    std::unordered_map<std::string, std::vector<std::pair<const ClassInfo*, int32_t>>> metadataByName_;
    std::unordered_map<std::string, int32_t> metadataBySignature_;
    int32_t counter_ = 1;
    bool prevIsNode_ = false;
    NodeId prevNode_ = 0;
    int32_t prevId_ = 0;
    int depth_ = 0;
};

}  // namespace

std::vector<uint8_t> Write(const Graph& graph) {
    return StreamWriter(graph).Run();
}

}  // namespace nrbf
