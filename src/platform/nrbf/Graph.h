#pragma once
// The record model of an MS-NRBF stream: a graph of nodes (class instances, strings, arrays) whose member
// and item values are nulls, primitives or references to other nodes. Node identity is what the writer
// turns into object ids, so one node referenced twice is written once and referred to afterwards. Class
// metadata (name, library, member names and types) is shared between instances of one class.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nrbf {

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The declared type of a member or of array items.
struct TypeRef {
    BinaryType binaryType = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
    std::string className;                           // SystemClass and Class only
    std::string library;                             // Class only

    static TypeRef Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static TypeRef PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
    static TypeRef String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static TypeRef Object() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
    static TypeRef SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static TypeRef Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
    }

    friend bool operator==(const TypeRef& a, const TypeRef& b) {
        return a.binaryType == b.binaryType && a.className == b.className && a.library == b.library &&
               ((a.binaryType != BinaryType::Primitive && a.binaryType != BinaryType::PrimitiveArray) ||
                a.primitive == b.primitive);
    }
};

using NodeId = uint32_t;

struct Value {
    enum class Kind : uint8_t { Null, Primitive, Node };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Null;
    // A primitive's bits (a Char's code point, a Decimal's index into Graph::decimals) or a node id.
    uint64_t bits = 0;

    static Value Null() { return {}; }
    static Value Primitive(PrimitiveType t, uint64_t bits) { return {Kind::Primitive, t, bits}; }
    static Value Bool(bool b) { return Primitive(PrimitiveType::Boolean, b ? 1 : 0); }
    static Value Int32(int32_t i) { return Primitive(PrimitiveType::Int32, static_cast<uint32_t>(i)); }
    static Value DateTime(uint64_t data) { return Primitive(PrimitiveType::DateTime, data); }
    static Value Ref(NodeId n) { return {Kind::Node, PrimitiveType::Null, n}; }

    bool IsNull() const { return kind == Kind::Null; }
    bool IsNode() const { return kind == Kind::Node; }
    bool Is(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
    NodeId node() const { return static_cast<NodeId>(bits); }
    int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    bool AsBool() const { return bits != 0; }
};

struct ClassInfo {
    std::string name;
    std::string library;  // empty: a framework class (no library record)
    std::vector<std::string> memberNames;
    std::vector<TypeRef> memberTypes;

    int IndexOf(std::string_view member) const;
    friend bool operator==(const ClassInfo&, const ClassInfo&) = default;
};

struct ClassNode {
    std::shared_ptr<const ClassInfo> info;
    // Value types (enum values, key/value pairs) are written inline where they are used, never referred to.
    bool valueType = false;
    std::vector<Value> values;  // one per member

    // The value of a member by name, or null when the class has no such member.
    const Value* Find(std::string_view member) const;
};

struct StringNode {
    std::string value;
};

struct PrimitiveArrayNode {
    PrimitiveType type = PrimitiveType::Int32;
    std::vector<uint64_t> items;
};

// The array layouts of a BinaryArray record.
enum class ArrayShape : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

struct ObjectArrayNode {
    // Which record carries the array: BinaryArray, or the compact forms for object[] and string[].
    enum class Record : uint8_t { Binary, SingleObject, SingleString };
    Record record = Record::Binary;
    ArrayShape shape = ArrayShape::Single;
    std::vector<int32_t> lengths;      // one per dimension
    std::vector<int32_t> lowerBounds;  // offset shapes only
    TypeRef itemType = TypeRef::Object();
    std::vector<Value> items;
};

using Node = std::variant<ClassNode, StringNode, PrimitiveArrayNode, ObjectArrayNode>;

class Graph {
public:
    // References to nodes stay valid while more are added.
    NodeId Add(Node node);
    NodeId AddString(std::string s) { return Add(StringNode{std::move(s)}); }
    NodeId AddClass(std::shared_ptr<const ClassInfo> info, std::vector<Value> values, bool valueType = false);

    size_t size() const { return nodes_.size(); }
    bool Contains(NodeId id) const { return id < nodes_.size(); }
    Node& operator[](NodeId id) { return nodes_[id]; }
    const Node& operator[](NodeId id) const { return nodes_[id]; }

    // Null unless the value refers to a node of that kind.
    template <class T>
    const T* Get(const Value& v) const {
        return v.IsNode() && Contains(v.node()) ? std::get_if<T>(&nodes_[v.node()]) : nullptr;
    }
    template <class T>
    const T* Get(NodeId id) const {
        return Contains(id) ? std::get_if<T>(&nodes_[id]) : nullptr;
    }

    NodeId root = 0;
    // The texts of Decimal values, which the format carries as strings.
    std::vector<std::string> decimals;

private:
    std::deque<Node> nodes_;
};

// Builds one class instance member by member. Given the metadata of an earlier instance, it only
// collects the values (the members must come in the same order), which keeps repeated saves cheap.
class ClassBuilder {
public:
    ClassBuilder(std::string name, std::string library);
    explicit ClassBuilder(std::shared_ptr<const ClassInfo> shared);
    ClassBuilder& Member(std::string_view name, const TypeRef& type, Value value);
    ClassBuilder& Int32(std::string_view name, int32_t v) {
        return Member(name, TypeRef::Primitive(PrimitiveType::Int32), Value::Int32(v));
    }
    ClassBuilder& Bool(std::string_view name, bool v) {
        return Member(name, TypeRef::Primitive(PrimitiveType::Boolean), Value::Bool(v));
    }
    ClassBuilder& DateTime(std::string_view name, uint64_t data) {
        return Member(name, TypeRef::Primitive(PrimitiveType::DateTime), Value::DateTime(data));
    }
    NodeId AddTo(Graph& g, bool valueType = false);

private:
    std::shared_ptr<const ClassInfo> shared_;
    ClassInfo info_;
    std::vector<Value> values_;
};

}  // namespace nrbf
