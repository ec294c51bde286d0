/*
 * Writes int lists and string dictionaries as class nodes and rebuilds them with every member
 * checked. The writing functions first add the nodes a container refers to, then the class node,
 * whose values match its ClassInfo by position. The reading functions look members up by name
 * instead, return an Error at the first mismatch, and give an empty optional for a null reference.
 * A NodeCache holds node ids of one graph, so the same cache has to accompany all calls on that
 * graph and must not be carried to another.
 */
#include "platform/nrbf/CollectionNodes.h"

#include "platform/nrbf/TypeNames.h"

namespace nrbf {

std::shared_ptr<const ClassInfo> ListInfo(const std::string& qualifiedItem, TypeRef itemsType) {
    auto info = std::make_shared<ClassInfo>();
    info->name = names::List(qualifiedItem);
    // This order is a contract with the code that adds list nodes: it passes the array reference,
    // the count and the version in the same sequence, and nothing here pairs them by name.
    info->memberNames = {"_items", "_size", "_version"};
    info->memberTypes = {std::move(itemsType), TypeRef::Primitive(PrimitiveType::Int32),
                         TypeRef::Primitive(PrimitiveType::Int32)};
    return info;
}

namespace detail {

namespace {
// An Int32 member: its value, 0 when missing, an error when it has another type.
Result<int> Int32Member(const ClassNode& c, const char* name) {
    const Value* v = c.Find(name);
    if (!v) return 0;
    if (!v->Is(PrimitiveType::Int32)) return Error{std::string("member '") + name + "' is not an Int32"};
    return v->AsInt32();
}
}  // namespace

// On success the size is not negative, and a size above 0 comes with a non-null `items`. Both list
// readers rely on this when they cast the size to size_t and when they fall back to the empty
// array.
Result<ListShape> ReadListShape(const Graph&, const ClassNode& list) {
    ListShape s;
    s.items = list.Find("_items");
    auto size = Int32Member(list, "_size");
    if (!size) return Error{size.error()};
    auto version = Int32Member(list, "_version");
    if (!version) return Error{version.error()};
    if (size.value() < 0) return Error{"a list has a negative count"};
    // A null reference and a missing member become the same nullptr. This has to precede the next
    // check, or a list with a null `_items` and a size of 3 would pass it.
    if (s.items && s.items->IsNull()) s.items = nullptr;
    if (!s.items && size.value() > 0) return Error{"a list counts items but has no array"};
    s.size = size.value();
    s.version = version.value();
    return s;
}

}  // namespace detail

NodeId AddIntList(Graph& g, const List<int>& list, NodeCache& cache) {
    const void* identity = list.ArrayRef().get();
    NodeId arrayNode = 0;
    // Only arrays of capacity 0 are shared. A list with capacity gets an array node of its own on
    // each call, even if its identity is in the cache.
    if (auto it = cache.arrays.find(identity); it != cache.arrays.end() && list.Capacity() == 0) {
        arrayNode = it->second;
    } else {
        PrimitiveArrayNode a{PrimitiveType::Int32, {}};
        a.items.reserve(static_cast<size_t>(list.Capacity()));
        // Items are stored as their 32-bit pattern: -1 becomes 4294967295, and ReadIntList casts
        // it back to -1.
        for (int v : list.Items()) a.items.push_back(static_cast<uint32_t>(v));
        arrayNode = g.Add(std::move(a));
        if (list.Capacity() == 0) cache.arrays.emplace(identity, arrayNode);
    }
    static const auto info = ListInfo(names::Int32(), TypeRef::PrimitiveArray(PrimitiveType::Int32));
    return g.AddClass(info,
                      {Value::Ref(arrayNode), Value::Int32(list.Count()), Value::Int32(list.Version())});
}

Result<std::optional<List<int>>> ReadIntList(const Graph& g, const Value& v, NodeCache& cache) {
    if (v.IsNull()) return std::optional<List<int>>();
    const auto* cls = g.Get<ClassNode>(v);
    if (!cls) return Error{"a list is not an object"};
    auto shape = detail::ReadListShape(g, *cls);
    if (!shape) return Error{shape.error()};
    const PrimitiveArrayNode* array = shape->items ? g.Get<PrimitiveArrayNode>(*shape->items) : nullptr;
    if (shape->items && (!array || array->type != PrimitiveType::Int32))
        return Error{"a list's items are not an Int32 array"};
    const size_t capacity = array ? array->items.size() : 0;
    // Spare capacity is fine, a shortage is not: a size of 3 with 4 slots is accepted, a size of 5
    // with 4 slots is an error.
    if (static_cast<size_t>(shape->size) > capacity)
        return Error{"a list counts " + std::to_string(shape->size) + " items in an array of " +
                     std::to_string(capacity)};
    std::shared_ptr<std::vector<int>> storage;
    if (!array) {
        storage = List<int>::EmptyArray();
    } else if (capacity == 0) {
        // Lists that shared one empty array in the file keep sharing it, so they are written the same way.
        auto& shared = cache.readArrays[{shape->items->node(), std::type_index(typeid(int))}];
        // The element type is part of the key, so the void pointer found here can only hold a
        // vector of int and the cast below is valid. The first list to refer to this node makes
        // the vector, later ones get the same one.
        if (!shared) shared = std::make_shared<std::vector<int>>();
        storage = std::static_pointer_cast<std::vector<int>>(shared);
    } else {
        // All slots of the array are copied, also those past the count, so the restored list keeps
        // its capacity.
        storage = std::make_shared<std::vector<int>>(capacity);
        for (size_t i = 0; i < capacity; ++i)
            (*storage)[i] = static_cast<int32_t>(static_cast<uint32_t>(array->items[i]));
    }
    return std::optional<List<int>>(List<int>::Restore(std::move(storage), shape->size, shape->version));
}

namespace {

std::shared_ptr<const ClassInfo> MakeDictionaryInfo(bool withPairs) {
    const std::string s = names::String();
    auto info = std::make_shared<ClassInfo>();
    info->name = names::Dictionary(s, s);
    info->memberNames = {"Version", "Comparer", "HashSize"};
    info->memberTypes = {TypeRef::Primitive(PrimitiveType::Int32),
                         TypeRef::SystemClass(names::EqualityComparer(s)),
                         TypeRef::Primitive(PrimitiveType::Int32)};
    // The pairs come last, so the first three members sit at the same positions in both layouts,
    // and AddStringDictionary can append their value at the end.
    if (withPairs) {
        info->memberNames.push_back("KeyValuePairs");
        info->memberTypes.push_back(TypeRef::SystemClass(names::KeyValuePair(s, s) + "[]"));
    }
    return info;
}

// A class's metadata lists its members, so a dictionary with pairs and one without need separate
// infos. Each is built once and shared by all later calls.
const std::shared_ptr<const ClassInfo>& DictionaryInfo(bool withPairs) {
    static const auto with = MakeDictionaryInfo(true);
    static const auto without = MakeDictionaryInfo(false);
    return withPairs ? with : without;
}

std::shared_ptr<const ClassInfo> MakePairInfo() {
    const std::string s = names::String();
    auto info = std::make_shared<ClassInfo>();
    info->name = names::KeyValuePair(s, s);
    info->memberNames = {"key", "value"};
    info->memberTypes = {TypeRef::String(), TypeRef::String()};
    return info;
}

}  // namespace

NodeId AddStringDictionary(Graph& g, const StringDictionary& map, NodeCache& cache) {
    // The default comparer is one object for the whole process.
    if (!cache.stringComparer) {
        static const auto info = std::make_shared<const ClassInfo>(
            ClassInfo{names::EqualityComparer(names::String()), {}, {}, {}});
        cache.stringComparer = g.AddClass(info, {});
    }
    std::vector<Value> values = {Value::Int32(map.Version()), Value::Ref(*cache.stringComparer),
                                 Value::Int32(map.HashSize())};
    // The test is for buckets, not for entries: a dictionary that has buckets but no entries still
    // writes an array, of length 0. The reader refuses a positive HashSize without one.
    if (map.HasBuckets()) {
        const std::string s = names::String();
        ObjectArrayNode pairs;
        pairs.itemType = TypeRef::SystemClass(names::KeyValuePair(s, s));
        pairs.lengths = {map.Count()};
        static const auto pairInfo = MakePairInfo();
        map.ForEach([&](const std::string& k, const std::string& v) {
            const NodeId key = g.AddString(k);
            const NodeId value = g.AddString(v);
            pairs.items.push_back(
                Value::Ref(g.AddClass(pairInfo, {Value::Ref(key), Value::Ref(value)}, true)));
        });
        values.push_back(Value::Ref(g.Add(std::move(pairs))));
    }
    return g.AddClass(DictionaryInfo(map.HasBuckets()), std::move(values));
}

// The `Comparer` member is not looked at. A null `KeyValuePairs` counts as a missing one.
Result<std::optional<StringDictionary>> ReadStringDictionary(const Graph& g, const Value& v) {
    if (v.IsNull()) return std::optional<StringDictionary>();
    const auto* cls = g.Get<ClassNode>(v);
    if (!cls) return Error{"a dictionary is not an object"};
    auto version = detail::Int32Member(*cls, "Version");
    if (!version) return Error{version.error()};
    auto hashSize = detail::Int32Member(*cls, "HashSize");
    if (!hashSize) return Error{hashSize.error()};
    if (hashSize.value() < 0) return Error{"a dictionary has a negative HashSize"};
    std::vector<std::pair<std::string, std::string>> pairs;
    const Value* kvp = cls->Find("KeyValuePairs");
    if (kvp && !kvp->IsNull()) {
        const auto* array = g.Get<ObjectArrayNode>(*kvp);
        if (!array) return Error{"a dictionary's pairs are not an array"};
        for (const Value& item : array->items) {
            const auto* pair = g.Get<ClassNode>(item);
            if (!pair) return Error{"a dictionary pair is not an object"};
            const Value* key = pair->Find("key");
            const Value* value = pair->Find("value");
            const auto* keyText = key ? g.Get<StringNode>(*key) : nullptr;
            if (!keyText) return Error{"a dictionary key is not a string"};
            const auto* valueText = value ? g.Get<StringNode>(*value) : nullptr;
            // A missing or null value is let through and becomes an empty string, so it no longer
            // differs from one that was empty. A value of another kind is an error, and so is a
            // missing key.
            if (value && !value->IsNull() && !valueText) return Error{"a dictionary value is not a string"};
            pairs.emplace_back(keyText->value, valueText ? valueText->value : std::string());
        }
    } else if (hashSize.value() > 0) {
        return Error{"a dictionary with buckets has no pairs"};
    }
    // Together with the branch above this ties pairs to buckets: a HashSize of 0 allows no pairs,
    // though an empty pair array passes, and a positive one needs the array, which may be empty.
    if (hashSize.value() == 0 && !pairs.empty()) return Error{"a dictionary without buckets lists pairs"};
    StringDictionary map;
    if (!StringDictionary::Restore(version.value(), hashSize.value(), std::move(pairs), map))
        return Error{"a dictionary lists a key twice"};
    return std::optional<StringDictionary>(std::move(map));
}

}  // namespace nrbf
