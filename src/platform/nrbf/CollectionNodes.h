#pragma once
// Turns the framework containers into graph nodes and back, with the member names and types the
// framework's serializer uses. Objects the framework shares (the empty array of each element type, the
// default string comparer) stay shared within one graph through a NodeCache, when writing and reading.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>

#include "platform/nrbf/Dictionary.h"
#include "platform/nrbf/Graph.h"
#include "platform/nrbf/List.h"
#include "platform/nrbf/Result.h"

namespace nrbf {

// Per graph: which nodes stand for objects the framework shares.
struct NodeCache {
    std::map<const void*, NodeId> arrays;  // writing: list array identity -> node
    std::map<std::pair<NodeId, std::type_index>, std::shared_ptr<void>> readArrays;  // reading
    std::optional<NodeId> stringComparer;
};

// List<int>: `_items` (int[] of the capacity), `_size`, `_version`.
NodeId AddIntList(Graph& g, const List<int>& list, NodeCache& cache);
// Null when the value is a null reference.
Result<std::optional<List<int>>> ReadIntList(const Graph& g, const Value& v, NodeCache& cache);

// Dictionary<string,string>: `Version`, `Comparer`, `HashSize`, and `KeyValuePairs` once it held an entry.
NodeId AddStringDictionary(Graph& g, const StringDictionary& map, NodeCache& cache);
Result<std::optional<StringDictionary>> ReadStringDictionary(const Graph& g, const Value& v);

namespace detail {
struct ListShape {
    const Value* items = nullptr;
    int size = 0;
    int version = 0;
};
Result<ListShape> ReadListShape(const Graph& g, const ClassNode& list);
}  // namespace detail

// The metadata of a list class: `qualifiedItem` as in "TaskObject, Quorvel, ...", `itemsType` the type of
// its `_items` array. Make it once and keep it.
std::shared_ptr<const ClassInfo> ListInfo(const std::string& qualifiedItem, TypeRef itemsType);

// A list of class instances (List<TaskObject>): `_items` is an array with an entry per slot of the
// capacity, null past the count, of items of `itemType`. `addItem(graph, item)` makes one item's node.
template <class T, class AddItem>
NodeId AddObjectList(Graph& g, const List<T>& list, const std::shared_ptr<const ClassInfo>& listInfo,
                     const TypeRef& itemType, NodeCache& cache, AddItem&& addItem) {
    const void* identity = list.ArrayRef().get();
    NodeId arrayNode = 0;
    if (auto it = cache.arrays.find(identity); it != cache.arrays.end() && list.Capacity() == 0) {
        arrayNode = it->second;
    } else {
        ObjectArrayNode a;
        a.itemType = itemType;
        a.lengths = {list.Capacity()};
        a.items.resize(static_cast<size_t>(list.Capacity()));
        for (int i = 0; i < list.Count(); ++i)
            a.items[static_cast<size_t>(i)] = Value::Ref(addItem(g, list[i]));
        arrayNode = g.Add(std::move(a));
        if (list.Capacity() == 0) cache.arrays.emplace(identity, arrayNode);
    }
    return g.AddClass(listInfo,
                      {Value::Ref(arrayNode), Value::Int32(list.Count()), Value::Int32(list.Version())});
}

// `readItem(graph, classNode) -> Result<T>` reads one item; a null item inside the count reads as T{}.
template <class T, class ReadItem>
Result<std::optional<List<T>>> ReadObjectList(const Graph& g, const Value& v, NodeCache& cache,
                                              ReadItem&& readItem) {
    if (v.IsNull()) return std::optional<List<T>>();
    const auto* cls = g.Get<ClassNode>(v);
    if (!cls) return Error{"a list is not an object"};
    auto shape = detail::ReadListShape(g, *cls);
    if (!shape) return Error{shape.error()};
    const ObjectArrayNode* array = shape->items ? g.Get<ObjectArrayNode>(*shape->items) : nullptr;
    if (shape->items && !shape->items->IsNull() && !array)
        return Error{"a list's items are not an object array"};
    const size_t capacity = array ? array->items.size() : 0;
    if (static_cast<size_t>(shape->size) > capacity)
        return Error{"a list counts " + std::to_string(shape->size) + " items in an array of " +
                     std::to_string(capacity)};
    std::shared_ptr<std::vector<T>> storage;
    if (!array) {
        storage = List<T>::EmptyArray();
    } else if (capacity == 0) {
        // Lists that shared one empty array in the file keep sharing it, so they are written the same way.
        auto& shared = cache.readArrays[{shape->items->node(), std::type_index(typeid(T))}];
        if (!shared) shared = std::make_shared<std::vector<T>>();
        storage = std::static_pointer_cast<std::vector<T>>(shared);
    } else {
        storage = std::make_shared<std::vector<T>>(capacity);
        for (int i = 0; i < shape->size; ++i) {
            const Value& item = array->items[static_cast<size_t>(i)];
            if (item.IsNull()) continue;
            const auto* itemClass = g.Get<ClassNode>(item);
            if (!itemClass) return Error{"a list item is not an object"};
            auto r = readItem(g, *itemClass);
            if (!r) return Error{r.error()};
            (*storage)[static_cast<size_t>(i)] = std::move(r.value());
        }
    }
    return std::optional<List<T>>(List<T>::Restore(std::move(storage), shape->size, shape->version));
}

}  // namespace nrbf
