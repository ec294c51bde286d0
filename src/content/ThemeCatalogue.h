#pragma once
// The authored colour themes of the play area and the shop's prices (assets/themes.json): each theme's
// colours, its floor pattern and tiling and its price, and the price of every VIP object in the order
// of the catalogue's VIPTemplates.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class FloorPattern { Plain, Planks, Tiles, Checker, Grass, Sand, Marble };

std::string_view FloorPatternName(FloorPattern _pattern);
std::optional<FloorPattern> FloorPatternFromName(std::string_view _name);

// How a floor texture is drawn at start-up: a square image of `size` pixels that tiles seamlessly.
struct FloorRecipe {
    FloorPattern pattern = FloorPattern::Plain;
    int size = 128;
    glm::vec4 base{1.0f};
    glm::vec4 accent{1.0f};
    // Planks, tiles or checker squares across the image; the grain of the noisy patterns.
    int count = 4;
    uint32_t seed = 1;
};

struct ThemeEntry {
    std::string name;
    int price = 0;
    glm::vec4 plateColor{1.0f};
    glm::vec4 floorColor{1.0f};
    FloorRecipe floorTexture;
    glm::vec2 floorTile{1.0f};
    glm::vec4 railBodyColor{1.0f};
    glm::vec4 railColor{1.0f};
};

struct ThemeCatalogueResult;

class ThemeCatalogue {
public:
    static constexpr const char* kFileName = "themes.json";
    static constexpr int kMinTextureSize = 16;
    static constexpr int kMaxTextureSize = 512;

    // Theme i is sold by the theme page's tile i; theme 0 is every player's from the start.
    std::vector<ThemeEntry> themes;
    std::vector<int> VIPPrices;

    // Never throws: a damaged document yields an error that names the offending entry.
    static ThemeCatalogueResult Parse(std::string_view _text);
    static ThemeCatalogueResult Load(const std::string& _relativePath = kFileName);
};

struct ThemeCatalogueResult {
    std::optional<ThemeCatalogue> catalogue;
    std::string error;

    explicit operator bool() const { return catalogue.has_value(); }
};
