/*
 * Checks the shipped theme catalogue and the way broken ones are refused. The data tests load the
 * real file through Real(), then look at its prices and at the textures drawn from its floor
 * recipes. The error tests start from RealDocument(), spoil or cut its text and pass it to
 * ThemeCatalogue::Parse, expecting a failure with a message. Several cases refer to themes by
 * position and name, so reordering or renaming themes in the data file means updating them too.
 */
#include "content/ThemeCatalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "content/Catalogue.h"
#include "content/FloorTextures.h"
#include "platform/files/Assets.h"
#include "platform/render/Texture.h"

using nlohmann::json;

namespace {

// Reads the file as plain JSON, without the catalogue's own checks, so that a test can damage it
// before parsing. If the text is not valid JSON, json::parse throws and the calling test fails.
json RealDocument() {
    std::string text;
    EXPECT_TRUE(Assets::ReadText(ThemeCatalogue::kFileName, text));
    return json::parse(text);
}

// A failed load is recorded as a test failure together with its error, and an empty catalogue is
// returned so that the caller never dereferences a missing one.
ThemeCatalogue Real() {
    ThemeCatalogueResult r = ThemeCatalogue::Load();
    EXPECT_TRUE(r) << r.error;
    return r ? *r.catalogue : ThemeCatalogue{};
}

// Mean difference of two pixel columns (or rows) of a texture, over the colour channels.
double Difference(const Texture& t, int a, int b, bool columns) {
    // Pixels lie row by row with four values each, so channel k of (x, y) is at (y * width + x) *
    // 4 + k.
    const auto& p = t.pixels();
    double sum = 0;
    // The width serves as the length of both columns and rows, so the texture must be square; the
    // seam test asserts both sides before calling this.
    for (int i = 0; i < t.width(); ++i) {
        // For columns, a and b are x positions and i runs down y; for rows the roles swap.
        const int xa = columns ? a : i, ya = columns ? i : a, xb = columns ? b : i, yb = columns ? i : b;
        for (int k = 0; k < 3; ++k)
            sum += std::abs(p[static_cast<size_t>((ya * t.width() + xa) * 4 + k)] -
                            p[static_cast<size_t>((yb * t.width() + xb) * 4 + k)]);
    }
    // Three channels were summed for each of the width positions, so the result is on the same
    // scale as a single pixel value.
    return sum / (t.width() * 3);
}

}  // namespace

TEST(ThemeCatalogue, AuthoredFileHasSixThemesAndAPriceForEveryVipObject) {
    const ThemeCatalogue c = Real();
    // An assertion rather than an expectation, because themes[0] is read next.
    ASSERT_GE(c.themes.size(), 6u);
    EXPECT_EQ(c.themes[0].price, 0);
    std::set<FloorPattern> patterns;
    // Starts at 1 because theme 0 is the free one; the others must cost something.
    for (size_t i = 1; i < c.themes.size(); ++i) {
        EXPECT_GT(c.themes[i].price, 0) << c.themes[i].name;
        patterns.insert(c.themes[i].floorTexture.pattern);
    }
    // Counts distinct patterns among the priced themes only; theme 0's pattern is not in the set.
    EXPECT_GE(patterns.size(), 5u);
    const CatalogueResult objects = Catalogue::Load();
    ASSERT_TRUE(objects) << objects.error;
    // Prices and VIP objects come from two separate catalogues, so adding an object to one without
    // a price in the other fails here.
    EXPECT_EQ(c.VIPPrices.size(), objects.catalogue->VIPTemplates.size());
}

TEST(ThemeCatalogue, EveryFloorTextureTilesWithoutASeam) {
    // The range is a member of the temporary that Real() returns, which keeps the whole temporary
    // alive for the loop. Going through a function that returns a reference would not give that
    // guarantee before C++23.
    for (const ThemeEntry& theme : Real().themes) {
        SCOPED_TRACE(theme.name);
        const auto texture = content::MakeFloorTexture(theme.floorTexture);
        ASSERT_EQ(texture->width(), theme.floorTexture.size);
        ASSERT_EQ(texture->height(), theme.floorTexture.size);
        EXPECT_TRUE(texture->repeat);
        const int last = texture->width() - 1;
        for (const bool columns : {true, false}) {
            // Where the image meets its next copy it changes no more than between neighbours inside it
            // (the planks' joints and the tiles' grout fall on the edge by design, so compare with the
            // largest step found inside).
            double inside = 0;
            // Covers the neighbouring pairs (0, 1) up to (last - 1, last); the pair (last, 0),
            // where two copies meet, is left for the check below.
            for (int i = 0; i < last; ++i) inside = std::max(inside, Difference(*texture, i, i + 1, columns));
            // The extra 1.0 allows one pixel level of average difference beyond the largest inner
            // step.
            EXPECT_LE(Difference(*texture, last, 0, columns), inside + 1.0) << (columns ? "columns" : "rows");
        }
    }
}

// With size 64 and count 4 a cell is 16 pixels wide. Pixel (8, 8) lies in cell (0, 0) and (24, 24)
// in cell (1, 1), both light; (24, 8) and (8, 24) lie in cells whose indices add up to 1, so they
// are dark.
TEST(ThemeCatalogue, PatternsFollowTheirRecipe) {
    FloorRecipe checker{.pattern = FloorPattern::Checker,
                        .size = 64,
                        .base = {1, 1, 1, 1},
                        .accent = {0, 0, 0, 1},
                        .count = 4};
    const auto t = content::MakeFloorTexture(checker);
    // Reads only the first channel, which is enough for black and white; the 64 must match the
    // recipe's size.
    const auto at = [&](int x, int y) { return t->pixels()[static_cast<size_t>((y * 64 + x) * 4)]; };
    EXPECT_GT(at(8, 8), 200);
    EXPECT_LT(at(24, 8), 60);
    EXPECT_LT(at(8, 24), 60);
    EXPECT_GT(at(24, 24), 200);
    // The same recipe draws the same image; another seed another one.
    FloorRecipe grass{
        .pattern = FloorPattern::Grass, .base = {0.3f, 0.6f, 0.2f, 1}, .accent = {0.5f, 0.8f, 0.3f, 1}};
    // Compares two separate drawings pixel by pixel, so whatever varies in the pattern must follow
    // from the recipe alone.
    EXPECT_EQ(content::MakeFloorTexture(grass)->pixels(), content::MakeFloorTexture(grass)->pixels());
    FloorRecipe other = grass;
    other.seed = 2;
    EXPECT_NE(content::MakeFloorTexture(grass)->pixels(), content::MakeFloorTexture(other)->pixels());
}

TEST(ThemeCatalogueErrors, DamagedEntriesAreNamed) {
    // Each case edits its own copy of the good document, and error is a fragment that the message
    // must contain.
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* error;
    };
    // The explicit json& return type matters: without it the lambda would return a copy and the
    // damage would never reach the document.
    const auto theme = [](json& d) -> json& { return d["themes"][2]; };
    const Case cases[] = {
        {"not an object", [](json& d) { d = json::array(); }, "the document must be an object"},
        {"no themes", [](json& d) { d["themes"] = json::array(); }, "themes: expected a non-empty list"},
        {"missing themes", [](json& d) { d.erase("themes"); }, "missing \"themes\""},
        {"unknown key", [](json& d) { d["prices"] = 1; }, "unknown key \"prices\""},
        {"misspelt key", [&](json& d) { theme(d)["floorColour"] = theme(d)["floorColor"]; },
         "themes[2] \"Garden\": unknown key \"floorColour\""},
        {"missing colour", [&](json& d) { theme(d).erase("railColor"); },
         "themes[2] \"Garden\": missing \"railColor\""},
        {"colour above 1", [&](json& d) { theme(d)["plateColor"][1] = 1.5; },
         "themes[2] \"Garden\": plateColor: value 1.5 is outside"},
        {"short colour",
         [&](json& d) {
             // Three values that are valid as colour parts, so only their number can be at fault.
             theme(d)["floorColor"] = json::array({1, 1, 1});
         },
         "floorColor: expected 4 numbers"},
        {"price as text", [&](json& d) { theme(d)["price"] = "cheap"; },
         "themes[2] \"Garden\": price: expected a whole number"},
        {"negative price", [&](json& d) { theme(d)["price"] = -5; }, "price: expected a whole number"},
        {"first theme priced", [](json& d) { d["themes"][0]["price"] = 100; },
         "themes[0] \"Classic\": price: theme 0"},
        {"no name", [&](json& d) { theme(d)["name"] = ""; }, "themes[2]: name: expected a name"},
        {"name twice", [](json& d) { d["themes"][3]["name"] = d["themes"][1]["name"]; },
         "themes[3]: \"Oak floor\" is named twice"},
        {"unknown pattern", [&](json& d) { theme(d)["floorTexture"]["pattern"] = "lava"; },
         "floorTexture: pattern: unknown pattern \"lava\""},
        {"huge texture", [&](json& d) { theme(d)["floorTexture"]["size"] = 4096; },
         "floorTexture: size: expected a whole number"},
        {"too many patches", [&](json& d) { theme(d)["floorTexture"]["count"] = 60; }, "count: too many"},
        {"odd checker", [](json& d) { d["themes"][6]["floorTexture"]["count"] = 3; },
         "a checker needs an even count"},
        {"texture key", [&](json& d) { theme(d)["floorTexture"]["colour"] = 1; },
         "floorTexture: unknown key \"colour\""},
        {"flat tiling", [&](json& d) { theme(d)["floorTile"][0] = 0; }, "floorTile: must be above 0"},
        {"tiling as text", [&](json& d) { theme(d)["floorTile"] = "2x2"; }, "floorTile: expected 2 numbers"},
        {"VIP price as text", [](json& d) { d["VIPPrices"][4] = "free"; },
         "VIPPrices[4]: expected a whole number"},
        {"VIP prices missing", [](json& d) { d.erase("VIPPrices"); }, "missing \"VIPPrices\""},
    };
    const json good = RealDocument();
    // The untouched document has to pass first; otherwise the cases below could fail for a reason
    // unrelated to their damage.
    ASSERT_TRUE(ThemeCatalogue::Parse(good.dump())) << ThemeCatalogue::Parse(good.dump()).error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one case's damage out of the next.
        json doc = good;
        c.damage(doc);
        const ThemeCatalogueResult r = ThemeCatalogue::Parse(doc.dump());
        EXPECT_FALSE(r);
        // A substring search, so a case may give the full path, as in themes[2] "Garden", or just
        // the end of the message.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(ThemeCatalogueErrors, CutOffAndMissingFilesFailCleanly) {
    // dump() writes an object with its closing brace last, so every shorter prefix is incomplete
    // JSON.
    const std::string text = RealDocument().dump();
    // Starts with the empty text and then samples a cut every 211 bytes instead of trying each
    // length.
    for (size_t cut = 0; cut < text.size(); cut += 211) {
        const ThemeCatalogueResult r = ThemeCatalogue::Parse(std::string_view(text).substr(0, cut));
        EXPECT_FALSE(r) << cut;
        EXPECT_FALSE(r.error.empty());
    }
    const ThemeCatalogueResult missing = ThemeCatalogue::Load("no-such-themes.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("no-such-themes.json: cannot be read"), std::string::npos) << missing.error;
}
