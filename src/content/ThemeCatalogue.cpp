/*
 * Turns the theme document into a checked ThemeCatalogue, or into an error that names the entry at
 * fault. Load and Parse share one path: Load hands Parse to the file helper, and Parse hands
 * ReadDocument to the text helper. ReadDocument walks the themes in order, ReadTheme reads one of
 * them and ReadFloor its floor texture. Each reader is given its value's place as text and extends
 * it for the fields below, so a message points at the exact field.
 */
#include "content/ThemeCatalogue.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "platform/json/CheckedJson.h"

using nlohmann::json;
using namespace checked;

namespace {

// Both lookups search this one table, so a new pattern needs a row here: without it the pattern
// has no name and no document can ask for it.
constexpr std::array<std::pair<FloorPattern, std::string_view>, 7> kPatternNames = {{
    {FloorPattern::Plain, "plain"},
    {FloorPattern::Planks, "planks"},
    {FloorPattern::Tiles, "tiles"},
    {FloorPattern::Checker, "checker"},
    {FloorPattern::Grass, "grass"},
    {FloorPattern::Sand, "sand"},
    {FloorPattern::Marble, "marble"},
}};

// Low enough that two such prices still add up within a 32-bit int: 2,000,000,000 against
// 2,147,483,647.
constexpr int kMaxPrice = 1000000000;
constexpr int kMaxCount = 64;
// A texture repeated more often than this across the floor would shimmer into one colour.
constexpr float kMaxTile = 64.0f;

FloorRecipe ReadFloor(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "expected an object");
    CheckKeys(value, where, {"pattern", "size", "base", "accent", "count", "seed"});
    FloorRecipe r;
    const json& pattern = Member(value, where, "pattern");
    if (!pattern.is_string()) Fail(where + ": pattern", "expected a pattern name");
    const auto parsed = FloorPatternFromName(pattern.get_ref<const std::string&>());
    // The dereference below relies on Fail not returning.
    if (!parsed) Fail(where + ": pattern", "unknown pattern " + pattern.dump());
    r.pattern = *parsed;
    // Size, count and seed may be left out and then keep FloorRecipe's defaults; pattern and both
    // colours must be given.
    if (value.contains("size"))
        r.size = WholeNumber(value["size"], where + ": size", ThemeCatalogue::kMinTextureSize,
                             ThemeCatalogue::kMaxTextureSize);
    r.base = Colour(Member(value, where, "base"), where + ": base");
    r.accent = Colour(Member(value, where, "accent"), where + ": accent");
    if (value.contains("count")) r.count = WholeNumber(value["count"], where + ": count", 1, kMaxCount);
    // Leaves at least 4 pixels for each repeat. It runs on defaults too: the smallest size, 16,
    // allows 16 / 4 = 4, just the default count, while a count of 64 needs a size of 256.
    if (r.count > r.size / 4)
        Fail(where + ": count", "too many for a texture of " + std::to_string(r.size) + " pixels");
    // An odd board would put two squares of one colour side by side where the image repeats.
    if (r.pattern == FloorPattern::Checker && r.count % 2 != 0)
        Fail(where + ": count", "a checker needs an even count");
    // The limit is int's largest value, and nothing negative passes, so the cast keeps the number
    // as written.
    if (value.contains("seed"))
        r.seed = static_cast<uint32_t>(
            WholeNumber(value["seed"], where + ": seed", 0, std::numeric_limits<int>::max()));
    return r;
}

ThemeEntry ReadTheme(const json& value, const std::string& where, size_t index) {
    if (!value.is_object()) Fail(where, "expected an object");
    ThemeEntry t;
    const json& name = Member(value, where, "name");
    if (!name.is_string() || name.get_ref<const std::string&>().empty())
        Fail(where + ": name", "expected a name");
    t.name = name.get<std::string>();
    // The name is read before the key check so that messages from here on can carry it beside the
    // index.
    const std::string here = where + " " + Quoted(t.name);
    CheckKeys(value, here,
              {"name", "price", "plateColor", "floorColor", "floorTexture", "floorTile", "railBodyColor",
               "railColor"});
    t.price = WholeNumber(Member(value, here, "price"), here + ": price", 0, kMaxPrice);
    if (index == 0 && t.price != 0)
        Fail(here + ": price", "theme 0 is every player's from the start, so it costs 0");
    t.plateColor = Colour(Member(value, here, "plateColor"), here + ": plateColor");
    t.floorColor = Colour(Member(value, here, "floorColor"), here + ": floorColor");
    t.floorTexture = ReadFloor(Member(value, here, "floorTexture"), here + ": floorTexture");
    t.floorTile = Vector<2>(Member(value, here, "floorTile"), here + ": floorTile", 0.0f, kMaxTile);
    // The range above starts at 0, so 0 itself is refused here, on either axis.
    if (t.floorTile.x <= 0.0f || t.floorTile.y <= 0.0f) Fail(here + ": floorTile", "must be above 0");
    t.railBodyColor = Colour(Member(value, here, "railBodyColor"), here + ": railBodyColor");
    t.railColor = Colour(Member(value, here, "railColor"), here + ": railColor");
    return t;
}

ThemeCatalogue ReadDocument(const json& root) {
    if (!root.is_object()) Fail("", "the document must be an object");
    CheckKeys(root, "", {"themes", "VIPPrices"}, true);
    ThemeCatalogue c;
    const json& themes = Member(root, "", "themes");
    if (!themes.is_array() || themes.empty()) Fail("themes", "expected a non-empty list");
    for (size_t i = 0; i < themes.size(); ++i) {
        const std::string where = "themes[" + std::to_string(i) + "]";
        ThemeEntry t = ReadTheme(themes[i], where, i);
        // Names are compared exactly, case included, and the later of two equal ones is reported.
        for (const ThemeEntry& earlier : c.themes)
            if (earlier.name == t.name) Fail(where, Quoted(t.name) + " is named twice");
        c.themes.push_back(std::move(t));
    }
    // The list must be present but may be empty; its order is kept.
    const json& prices = Member(root, "", "VIPPrices");
    if (!prices.is_array()) Fail("VIPPrices", "expected a list of prices");
    for (size_t i = 0; i < prices.size(); ++i)
        c.VIPPrices.push_back(WholeNumber(prices[i], "VIPPrices[" + std::to_string(i) + "]", 0, kMaxPrice));
    return c;
}

}  // namespace

std::string_view FloorPatternName(FloorPattern _pattern) {
    for (const auto& [pattern, name] : kPatternNames)
        if (pattern == _pattern) return name;
    // A value without a row gives an empty view.
    return {};
}

// Only the exact lower-case spelling matches: "Planks" finds nothing.
std::optional<FloorPattern> FloorPatternFromName(std::string_view _name) {
    for (const auto& [pattern, name] : kPatternNames)
        if (name == _name) return pattern;
    return std::nullopt;
}

ThemeCatalogueResult ThemeCatalogue::Parse(std::string_view _text) {
    return ParseDocument<ThemeCatalogueResult>(_text, ReadDocument);
}

ThemeCatalogueResult ThemeCatalogue::Load(const std::string& _relativePath) {
    return LoadDocument<ThemeCatalogueResult>(_relativePath, Parse);
}
