/*
 * Builds type names as text, from the inside out: Qualified adds the library to a plain name, and
 * the generic helpers wrap names that are already qualified.
 */
#pragma once
// The framework's type names as its serializer spells them.

#include <string>
#include <string_view>

namespace nrbf::names {

inline constexpr std::string_view kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// "System.Int32, mscorlib, ..." for a framework type; "TaskObject, Quorvel, ..." for a game type.
inline std::string Qualified(std::string_view type, std::string_view library = kCoreLibrary) {
    return std::string(type) + ", " + std::string(library);
}
inline std::string Int32() {
    return Qualified("System.Int32");
}
inline std::string String() {
    return Qualified("System.String");
}

// The item must already carry its library, as Int32() does. The result has none of its own, so it
// goes through Qualified before it can be an item in turn.
inline std::string List(const std::string& qualifiedItem) {
    return "System.Collections.Generic.List`1[[" + qualifiedItem + "]]";
}
// Key and value each get their own inner brackets, since a qualified name contains commas itself.
inline std::string Dictionary(const std::string& qualifiedKey, const std::string& qualifiedValue) {
    return "System.Collections.Generic.Dictionary`2[[" + qualifiedKey + "],[" + qualifiedValue + "]]";
}
inline std::string KeyValuePair(const std::string& qualifiedKey, const std::string& qualifiedValue) {
    return "System.Collections.Generic.KeyValuePair`2[[" + qualifiedKey + "],[" + qualifiedValue + "]]";
}
inline std::string EqualityComparer(const std::string& qualifiedItem) {
    return "System.Collections.Generic.GenericEqualityComparer`1[[" + qualifiedItem + "]]";
}

}  // namespace nrbf::names
