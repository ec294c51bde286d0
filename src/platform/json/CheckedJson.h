#pragma once
// Reading authored JSON documents that must be refused whole when any entry is damaged. Every check
// throws ContentError with the place of the entry ("kinds[2] \"Banana_01\": parts[0]: size") in front of
// what is wrong; a reader catches it once at its boundary and hands the text back as its error.

#include <nlohmann/json.hpp>

#include <glm/glm.hpp>

#include "platform/files/Assets.h"

#include <exception>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace checked {

using nlohmann::json;

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what);
std::string Quoted(std::string_view s);

// Refuses any key of `object` outside `allowed` (a misspelt key would otherwise be dropped silently);
// keys starting with '$' are authors' notes when `allowDollarKeys` is set.
void CheckKeys(const json& object, const std::string& where, std::span<const std::string_view> allowed,
               bool allowDollarKeys = false);
inline void CheckKeys(const json& object, const std::string& where,
                      std::initializer_list<std::string_view> allowed, bool allowDollarKeys = false) {
    CheckKeys(object, where, std::span(allowed.begin(), allowed.size()), allowDollarKeys);
}
const json& Member(const json& object, const std::string& where, const char* key);
float Number(const json& value, const std::string& where);
// A whole number in [min, max].
int WholeNumber(const json& value, const std::string& where, int min, int max);

template <int N>
glm::vec<N, float> Vector(const json& value, const std::string& where, float min, float max) {
    if (!value.is_array() || value.size() != N) Fail(where, "expected " + std::to_string(N) + " numbers");
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
        const float v = Number(value[static_cast<size_t>(i)], where);
        if (v < min || v > max) {
            Fail(where, "value " + value[static_cast<size_t>(i)].dump() + " is outside " + json(min).dump() +
                            " ... " + json(max).dump());
        }
        out[i] = v;
    }
    return out;
}

// An RGBA colour with every channel in [0, 1].
inline glm::vec4 Colour(const json& value, const std::string& where) {
    return Vector<4>(value, where, 0.0f, 1.0f);
}

// The reader's boundary: `read` turns the parsed document into what Result holds in its `catalogue`, or
// throws; the error text names what went wrong. Result is a {optional catalogue, string error} pair.
template <class Result, class Read>
Result ParseDocument(std::string_view text, Read read) {
    Result result;
    try {
        result.catalogue = read(json::parse(text));
    } catch (const json::parse_error& e) {
        result.error = std::string("not valid JSON: ") + e.what();
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

// The authored file at `relativePath` in the assets folder through `parse`; errors start with its path.
template <class Result, class Parse>
Result LoadDocument(const std::string& relativePath, Parse parse) {
    std::string text;
    if (!Assets::ReadText(relativePath, text))
        return {std::nullopt, Assets::Path(relativePath) + ": cannot be read"};
    Result result = parse(text);
    if (!result) result.error = Assets::Path(relativePath) + ": " + result.error;
    return result;
}

}  // namespace checked
