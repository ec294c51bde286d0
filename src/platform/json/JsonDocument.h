#pragma once
// A read-only JSON document that keeps member order, for documents that come from outside the game.
// Parsing never throws: text that is not JSON, or that nests deeper than kMaxDepth, is refused with a
// reason and leaves the document as it was.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

// A node of a JsonDocument, or an absent node. Lookups through absent nodes stay absent, so a chain
// such as doc.Root()["a"]["b"].AsInt() never fails. A node keeps its document alive.
class JsonNode {
public:
    JsonNode() = default;

    bool exists() const { return node_ != nullptr; }
    bool isObject() const;
    // The member `name` (matched exactly); absent when this is not an object or has no such member.
    JsonNode operator[](std::string_view name) const;
    bool Has(std::string_view name) const { return (*this)[name].exists(); }
    // Member names of an object in document order; empty for anything else.
    std::vector<std::string> Keys() const;
    // The items of an array in order; empty for anything else.
    std::vector<JsonNode> Items() const;
    // A scalar as text: a string unchanged, a number in its shortest decimal form with "." (an integral
    // number without a fraction part), a boolean as "true"/"false", null or absent as "". An object or an
    // array gives its JSON text.
    std::string Text() const;
    // A number as an int, its fraction dropped and clamped to the int range; 0 for anything else.
    int AsInt() const;

private:
    friend class JsonDocument;
    JsonNode(std::shared_ptr<const nlohmann::ordered_json> root, const nlohmann::ordered_json* node)
        : root_(std::move(root)), node_(node) {}
    std::shared_ptr<const nlohmann::ordered_json> root_;
    const nlohmann::ordered_json* node_ = nullptr;
};

class JsonDocument {
public:
    // Far beyond any document the game reads; deeper text is refused before the parser sees it.
    static constexpr int kMaxDepth = 64;

    // False with a reason in `error` when the text cannot be read; the document is then unchanged.
    bool Parse(std::string_view text, std::string* error = nullptr);
    void Clear() { root_.reset(); }
    // Absent before the first successful parse.
    JsonNode Root() const;

private:
    std::shared_ptr<const nlohmann::ordered_json> root_;
};
