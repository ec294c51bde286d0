/*
 * Checks on parsed JSON that either return a usable value or throw ContentError through Fail.
 * Callers pass the entry's place as `where`, which goes in front of the message.
 */
#include "platform/json/CheckedJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace checked {

void Fail(const std::string& where, const std::string& what) {
    throw ContentError(where.empty() ? what : where + ": " + what);
}

std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.append(1, '"').append(s).append(1, '"');
    return out;
}

void CheckKeys(const json& object, const std::string& where, std::span<const std::string_view> allowed,
               bool allowDollarKeys) {
    for (const auto& [key, value] : object.items()) {
        // The empty test guards key[0]. With the flag set, "$note" passes and "note" must still be
        // listed.
        if (allowDollarKeys && !key.empty() && key[0] == '$') continue;
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            Fail(where, "unknown key " + Quoted(key));
    }
}

// The reference points into `object`, which must outlive it. Fail never returns, so the end
// iterator is not dereferenced.
const json& Member(const json& object, const std::string& where, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) Fail(where, std::string("missing ") + Quoted(key));
    return *it;
}

float Number(const json& value, const std::string& where) {
    if (!value.is_number()) Fail(where, "expected a number, found " + value.dump());
    const double v = value.get<double>();
    if (!std::isfinite(v)) Fail(where, "expected a finite number");
    return static_cast<float>(v);
}

int WholeNumber(const json& value, const std::string& where, int min, int max) {
    // 2.0 is refused, as it is stored as a float. Comparing in 64 bits makes 4294967297 fail
    // instead of wrapping to 1.
    if (!value.is_number_integer() || value.get<int64_t>() < min || value.get<int64_t>() > max) {
        Fail(where, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                        ", found " + value.dump());
    }
    return value.get<int>();
}

}  // namespace checked
