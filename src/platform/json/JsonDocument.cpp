/*
 * Reads JSON through the nlohmann library and hands it out as nodes that may be absent. Parse
 * checks the depth, builds a constant tree and only then puts it in place; Root gives the top
 * node, and lookups give further nodes, each with a raw pointer into the tree and a shared
 * reference that keeps the tree alive. Nodes taken before a later Parse or Clear therefore still
 * read the old tree.
 */
#include "platform/json/JsonDocument.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

// Depth of the deepest array or object, counted outside strings. Stops early past `limit`, so a
// hostile document costs one linear pass and never reaches the recursive parts of the JSON library.
bool NestsDeeperThan(std::string_view text, int limit) {
    // This only counts brackets and does not check that they match; that is left to the parser.
    // With a limit of 64, the 65th open level ends the scan.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so in "a\"[" the inner quote does not
            // end the string and the bracket is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > limit) return true;
                break;
            case ']':
            case '}':
                // Stray closing brackets can't take the depth below zero and so make room for
                // extra levels.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

int ClampToInt(double v) {
    // Compared before the cast, because casting a double outside the int range is undefined. 3e9
    // gives 2147483647.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// 1.0 gives "1", 2.5 gives "2.5", and 1e20, past the integer bound, gives "1e+20".
std::string FloatText(double v) {
    // Integral values print without a fraction; 2^53 is where doubles stop holding every integer.
    if (std::trunc(v) == v && std::fabs(v) < 9007199254740992.0)
        return std::to_string(static_cast<long long>(v));
    return Json(v).dump();  // shortest text that reads back to the same double
}
}  // namespace

bool JsonNode::isObject() const {
    return node_ && node_->is_object();
}

JsonNode JsonNode::operator[](std::string_view name) const {
    if (!isObject()) return {};
    const auto it = node_->find(name);
    if (it == node_->end()) return {};
    return JsonNode(root_, &*it);
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (!isObject()) return keys;
    keys.reserve(node_->size());
    for (auto it = node_->begin(); it != node_->end(); ++it) keys.push_back(it.key());
    return keys;
}

std::vector<JsonNode> JsonNode::Items() const {
    std::vector<JsonNode> items;
    if (!node_ || !node_->is_array()) return items;
    items.reserve(node_->size());
    for (const Json& item : *node_) items.push_back(JsonNode(root_, &item));
    return items;
}

std::string JsonNode::Text() const {
    if (!node_) return {};
    switch (node_->type()) {
        case Json::value_t::string:
            // Returned without the quotes and escapes that dump would add.
            return node_->get_ref<const std::string&>();
        case Json::value_t::boolean:
            return node_->get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
            return std::to_string(node_->get<int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(node_->get<uint64_t>());
        case Json::value_t::number_float:
            return FloatText(node_->get<double>());
        case Json::value_t::null:
        case Json::value_t::discarded:
            return {};
        default:
            return node_->dump();
    }
}

int JsonNode::AsInt() const {
    if (!node_) return 0;
    // The parser stores negative integers as signed and the others as unsigned, so both cases are
    // needed. A string gives 0 even if it holds digits.
    switch (node_->type()) {
        case Json::value_t::number_integer: {
            const int64_t v = node_->get<int64_t>();
            if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
            if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
            return static_cast<int>(v);
        }
        case Json::value_t::number_unsigned: {
            const uint64_t v = node_->get<uint64_t>();
            return v > static_cast<uint64_t>(std::numeric_limits<int>::max())
                       ? std::numeric_limits<int>::max()
                       : static_cast<int>(v);
        }
        case Json::value_t::number_float:
            return ClampToInt(std::trunc(node_->get<double>()));
        default:
            return 0;
    }
}

bool JsonDocument::Parse(std::string_view text, std::string* error) {
    if (NestsDeeperThan(text, kMaxDepth)) {
        if (error) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    try {
        // If parse throws, root_ has not been assigned yet, so the previous document stays. On
        // success `error` is left untouched.
        root_ = std::make_shared<const Json>(Json::parse(text.begin(), text.end()));
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

JsonNode JsonDocument::Root() const {
    if (!root_) return {};
    return JsonNode(root_, root_.get());
}
