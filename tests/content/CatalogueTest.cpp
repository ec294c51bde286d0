/*
 * Checks the authored catalogue in two ways: as loaded through Real(), where every kind, list and
 * shape must meet the game's limits, and as raw JSON from RealDocument(), which the error tests
 * damage and hand back to Catalogue::Parse. Geometry tests compare bounds, support points and hull
 * points with sizes worked out by hand, then use the support function to judge the hulls of all
 * authored parts. Error tests look for a fragment of the message, so each refusal has to name the
 * place as well as fail. The loaded catalogue is shared by the tests and read-only, while each
 * RealDocument() call gives a private copy that may be changed.
 */
#include "content/Catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "platform/files/Assets.h"

using nlohmann::json;

namespace {

// The catalogue is loaded once per process, on first use, and handed out by reference. If loading
// failed, callers get an empty catalogue, so loops over its kinds run zero times instead of
// dereferencing an absent result.
const Catalogue& Real() {
    static const CatalogueResult loaded = Catalogue::Load();
    // Only the load is static, so this check runs on every call and a failed load marks each test
    // that asks for the catalogue. ADD_FAILURE is used because the fatal assertions return void
    // and cannot stand in a function that returns a value.
    if (!loaded) ADD_FAILURE() << loaded.error;
    static const Catalogue empty;
    return loaded ? *loaded.catalogue : empty;
}

// Reads and parses the file again on each call. A failed read is recorded without stopping, and
// json::parse throws on text that is not JSON, which ends the calling test.
json RealDocument() {
    std::string text;
    EXPECT_TRUE(Assets::ReadText(Catalogue::kFileName, text));
    return json::parse(text);
}

bool Contains(const std::vector<Models>& list, Models m) {
    return std::find(list.begin(), list.end(), m) != list.end();
}

// Compares floats exactly and leaves colour out, so two parts that differ only in paint count as
// equal.
bool SameGeometry(const RecipePart& a, const RecipePart& b) {
    return a.shape == b.shape && a.size == b.size && a.offset == b.offset && a.rotation == b.rotation &&
           a.radius == b.radius;
}

bool SameGeometry(const KindRecipe& a, const KindRecipe& b) {
    // The four-iterator form of std::equal also compares lengths, so a recipe that is a prefix of
    // another is not equal to it. Order counts as well: the same two parts listed the other way
    // round compare as different.
    return std::equal(a.parts.begin(), a.parts.end(), b.parts.begin(), b.parts.end(),
                      [](const RecipePart& x, const RecipePart& y) { return SameGeometry(x, y); });
}

// Stricter than SameGeometry: whenever this is true, SameGeometry is true for the same pair.
bool SameLook(const KindRecipe& a, const KindRecipe& b) {
    return std::equal(
        a.parts.begin(), a.parts.end(), b.parts.begin(), b.parts.end(),
        [](const RecipePart& x, const RecipePart& y) { return SameGeometry(x, y) && x.color == y.color; });
}

}  // namespace

TEST(Catalogue, AuthoredFileLoadsWithEveryKindInPlace) {
    const Catalogue& c = Real();
    // Fatal, because the loop below indexes kinds by enum value and would run past the end of a
    // shorter vector.
    ASSERT_EQ(c.kinds.size(), static_cast<size_t>(kModelsCount));
    for (int32_t v = 0; v < kModelsCount; ++v) {
        EXPECT_EQ(c.kinds[static_cast<size_t>(v)].kind, static_cast<Models>(v));
        // Compares addresses, so Recipe must return the stored entry itself, found at the index
        // equal to the kind's value, and not an equal recipe elsewhere.
        EXPECT_EQ(&c.Recipe(static_cast<Models>(v)), &c.kinds[static_cast<size_t>(v)]);
    }
}

TEST(Catalogue, AuthoredListsFitTheirLevels) {
    const Catalogue& c = Real();
    // Tighter than the parser, which already accepts 20 ordinary kinds.
    EXPECT_GE(c.objTemplates.size(), 40u);
    EXPECT_EQ(c.keyTemplate, Models::Key);
    EXPECT_EQ(c.magnetTemplate, Models::Magnet);
    // The dollar and shoe lists must match exactly, order included. The fruits below are checked
    // for membership, so that list may grow.
    EXPECT_EQ(c.dollarTemplates, std::vector<Models>{Models::Jeweleries});
    EXPECT_EQ(c.shoesTemplates,
              (std::vector<Models>{Models::Shoe_01, Models::Sneakers_01, Models::Sneakers_02,
                                   Models::Sneakers_03, Models::Sneakers_04, Models::Sneakers_05}));
    for (Models fruit : {Models::Banana_01, Models::Grape_01, Models::Peach_01, Models::WaterMelon_01,
                         Models::Strawberry_01, Models::Kiwi_01, Models::Pear_01, Models::Cherry_01}) {
        EXPECT_TRUE(Contains(c.fruitsTemplates, fruit)) << ModelsName(fruit);
    }
    EXPECT_GE(c.specialTemplates.size(), 8u);
    EXPECT_GE(c.VIPTemplates.size(), 6u);
    EXPECT_GE(c.keyTemplates.size(), 6u);
    // The ordinary kinds stay apart from the bonus and find-one kinds.
    for (Models m : c.objTemplates) {
        EXPECT_NE(m, Models::Jeweleries);
        EXPECT_FALSE(Contains(c.shoesTemplates, m)) << ModelsName(m);
    }
    // Fruits are ordinary kinds too: a box's picture is looked up in the ordinary lists, and the juice
    // level's blender shows its fruit's picture.
    for (Models fruit : c.fruitsTemplates) EXPECT_TRUE(Contains(c.objTemplates, fruit)) << ModelsName(fruit);
}

// The lists are read through one table of names and lists; a slip in it would put a list under another
// list's name, which the game would then pour in the wrong levels.
TEST(Catalogue, EachListHoldsTheKindsTheDocumentNamesForIt) {
    const json doc = RealDocument();
    // Each entry pairs a JSON key with a pointer to a Catalogue member, which is applied to the
    // loaded catalogue with .* below. Comparing names against the raw document catches two swapped
    // pointers, which the loader itself could not notice.
    for (const auto& [name, list] : Catalogue::All()) {
        std::vector<std::string> read;
        for (Models m : Real().*list) read.emplace_back(ModelsName(m));
        // Vector equality covers order and length too, so a dropped, repeated or reordered kind
        // fails.
        EXPECT_EQ(read, doc.at(name).get<std::vector<std::string>>()) << name;
    }
}

TEST(Catalogue, RecipesAreObjectSized) {
    for (const KindRecipe& r : Real().kinds) {
        SCOPED_TRACE(std::string(ModelsName(r.kind)));
        const RecipeBounds b = r.Bounds();
        // Bounds() gives half extents, while the limits below are full sizes. For example, half
        // extents of 0.5, 0.7 and 0.2 give a largest side of 1.4 and a smallest of 0.4, both
        // within range.
        const glm::vec3 full = b.halfExtents * 2.0f;
        const float largest = std::max({full.x, full.y, full.z});
        const float smallest = std::min({full.x, full.y, full.z});
        EXPECT_GE(largest, 1.0f);
        EXPECT_LE(largest, 1.6f);
        // Thinner than this and a grab ray or a box trigger would easily miss the object.
        EXPECT_GE(smallest, 0.1f);
        // Centred, so the object's transform sits in its middle.
        EXPECT_LE(glm::length(b.center), 0.05f);
    }
}

TEST(Catalogue, HullPointsLieInsideTheBoundsAndSpanThem) {
    for (const KindRecipe& r : Real().kinds) {
        SCOPED_TRACE(std::string(ModelsName(r.kind)));
        for (const RecipePart& p : r.parts) {
            const size_t n = p.HullPoints().size();
            EXPECT_GE(n, 8u);
            EXPECT_LE(n, 26u);
        }
        const RecipeBounds b = r.Bounds();
        const auto points = r.HullPoints();
        // Starting from infinities lets the first point set both corners. If a recipe had no
        // points, the span would stay negative infinity and fail the last check rather than pass
        // unnoticed.
        glm::vec3 lo(INFINITY), hi(-INFINITY);
        for (const glm::vec3& q : points) {
            // Taking the absolute distance from the centre tests both faces of an axis with one
            // comparison.
            const glm::vec3 d = glm::abs(q - b.center);
            EXPECT_LE(d.x, b.halfExtents.x + 1e-4f);
            EXPECT_LE(d.y, b.halfExtents.y + 1e-4f);
            EXPECT_LE(d.z, b.halfExtents.z + 1e-4f);
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        // Hull points are a sample of the surface, so they may fall a little short of the exact
        // bounds on round shapes. With a half extent of 0.5 the points must still reach at least
        // 0.4 on that axis.
        const glm::vec3 span = (hi - lo) * 0.5f;
        for (int axis = 0; axis < 3; ++axis) EXPECT_GE(span[axis], 0.8f * b.halfExtents[axis]) << axis;
    }
}

TEST(Catalogue, EveryKindLooksDifferent) {
    const auto& kinds = Real().kinds;
    for (size_t a = 0; a < kinds.size(); ++a) {
        // Starting at a + 1 visits each pair once and never compares a kind with itself.
        for (size_t b = a + 1; b < kinds.size(); ++b) {
            // Equal looks imply equal geometry, so a full duplicate fails both checks, while a
            // mere recolouring fails just the second. The two together tell the reader which it
            // was.
            EXPECT_FALSE(SameLook(kinds[a], kinds[b]))
                << ModelsName(kinds[a].kind) << " / " << ModelsName(kinds[b].kind);
            // Colour alone is not enough to tell kinds apart on a crowded floor.
            EXPECT_FALSE(SameGeometry(kinds[a], kinds[b]))
                << ModelsName(kinds[a].kind) << " / " << ModelsName(kinds[b].kind);
        }
    }
}

TEST(Catalogue, JuiceColourIsOpaque) {
    for (const KindRecipe& r : Real().kinds) EXPECT_FLOAT_EQ(r.objColor.a, 1.0f) << ModelsName(r.kind);
}

// ---- geometry of single primitives ----------------------------------------------------------------

TEST(CatalogueGeometry, BoundsOfSinglePrimitives) {
    struct Case {
        const char* what;
        RecipePart part;
        glm::vec3 center;
        glm::vec3 half;
    };
    // Half extent along x and z of a unit rounded box turned 45 degrees. The radius of 0.2 leaves
    // a core of half size 0.3, whose corner lies 0.3 * sqrt(2) = 0.424 from the axis, and the
    // rounding adds 0.2, giving 0.624. A sharp-edged box would reach 0.707.
    const float r45 = 0.3f * std::sqrt(2.0f) + 0.2f;
    // Parts are written as shape, size, offset, rotation in degrees, colour and radius. Sizes are
    // full extents, so a 1 x 2 x 3 box turned 90 degrees on y has half extents 1.5, 1, 0.5. The
    // capsule's height of 2 includes its round ends.
    const Case cases[] = {
        {"offset sphere", {PrimitiveShape::Sphere, {1, 1, 1}, {1, 0, 0}}, {1, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {"ellipsoid turned on z", {PrimitiveShape::Sphere, {2, 1, 1}, {}, {0, 0, 90}}, {}, {0.5f, 1, 0.5f}},
        {"box turned on y", {PrimitiveShape::Box, {1, 2, 3}, {}, {0, 90, 0}}, {}, {1.5f, 1, 0.5f}},
        {"rounded box at 45",
         {PrimitiveShape::RoundedBox, {1, 1, 1}, {}, {0, 45, 0}, {1, 1, 1, 1}, 0.2f},
         {},
         {r45, 0.5f, r45}},
        {"lying cylinder", {PrimitiveShape::Cylinder, {1, 2, 1}, {}, {0, 0, 90}}, {}, {1, 0.5f, 0.5f}},
        {"capsule", {PrimitiveShape::Capsule, {0.5f, 2, 0.5f}, {0, 1, 0}}, {0, 1, 0}, {0.25f, 1, 0.25f}},
        {"upside-down cone", {PrimitiveShape::Cone, {1, 1, 1}, {}, {180, 0, 0}}, {}, {0.5f, 0.5f, 0.5f}},
        {"standing torus", {PrimitiveShape::Torus, {1, 0.2f, 1}, {}, {90, 0, 0}}, {}, {0.5f, 0.5f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KindRecipe recipe;
        // With a single part, the recipe's bounds are those of that part, so an error cannot hide
        // behind a larger neighbour.
        recipe.parts = {c.part};
        const RecipeBounds b = recipe.Bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.center[axis], c.center[axis], 1e-4f) << axis;
            EXPECT_NEAR(b.halfExtents[axis], c.half[axis], 1e-4f) << axis;
        }
    }
}

// A hull point outside its primitive would make the collider bigger than the mesh the player sees.
TEST(CatalogueGeometry, HullPointsNeverPassTheSurface) {
    // A 5 x 5 x 5 grid without its centre gives 124 directions. The zero vector is left out
    // because normalising it divides by zero; parallel entries such as (1,0,0) and (2,0,0) merely
    // repeat a check.
    std::vector<glm::vec3> dirs;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = -2; z <= 2; ++z)
                if (x || y || z) dirs.push_back(glm::normalize(glm::vec3(x, y, z)));
    for (const KindRecipe& r : Real().kinds) {
        for (size_t i = 0; i < r.parts.size(); ++i) {
            const RecipePart& p = r.parts[i];
            for (const glm::vec3& d : dirs) {
                // The support point is the farthest point of the primitive along d, so its dot
                // product marks the plane that no hull point may cross. This relies on Support
                // being right, which SupportFindsTheFarthestPoint checks separately.
                const float reach = glm::dot(p.Support(d), d);
                for (const glm::vec3& q : p.HullPoints()) {
                    ASSERT_LE(glm::dot(q, d), reach + 1e-4f)
                        << ModelsName(r.kind) << " part " << i << " " << PrimitiveShapeName(p.shape);
                }
            }
        }
    }
}

TEST(CatalogueGeometry, SupportFindsTheFarthestPoint) {
    // Size 1 x 2 x 1 puts the apex at y = 1 and a base of radius 0.5 at y = -1.
    const RecipePart cone{PrimitiveShape::Cone, {1, 2, 1}};
    const glm::vec3 apex = cone.Support({0, 1, 0});
    EXPECT_NEAR(apex.y, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec2(apex.x, apex.z)), 0.0f, 1e-5f);
    // The direction is not unit length and points mostly sideways. The rim wins with 0.5 * 1 + 1 *
    // 0.1 = 0.6, against -0.1 for the apex.
    const glm::vec3 rim = cone.Support({1, -0.1f, 0});
    EXPECT_NEAR(rim.x, 0.5f, 1e-5f);
    EXPECT_NEAR(rim.y, -1.0f, 1e-5f);

    // The outer radius is 1 and the tube radius 0.2. Straight up, every point along the top circle
    // ties, so only y is compared there.
    const RecipePart torus{PrimitiveShape::Torus, {2, 0.4f, 2}};
    const glm::vec3 outer = torus.Support({0, 0, -1});
    EXPECT_NEAR(outer.z, -1.0f, 1e-5f);
    EXPECT_NEAR(torus.Support({0, 1, 0}).y, 0.2f, 1e-5f);
}

// ---- damaged documents ----------------------------------------------------------------------------

TEST(CatalogueErrors, NotADocument) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Empty and cut-off text must report a syntax error, while valid JSON of the wrong form gets a
    // message about its content.
    for (const Case& c : {Case{"", "not valid JSON"}, Case{"{\"kinds\": [", "not valid JSON"},
                          Case{"[]", "the document must be an object"}, Case{"{}", "missing \"kinds\""}}) {
        const CatalogueResult r = Catalogue::Parse(c.text);
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(CatalogueErrors, DamagedEntriesAreNamed) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* error;
    };
    // The json& return type is essential: without it the lambda would return a copy, and the
    // damage would never reach the document.
    const auto part = [](json& d) -> json& { return d["kinds"][2]["parts"][0]; };
    // The indices and names depend on the order of kinds in the authored file: entry 2 is
    // Banana_01, 3 is Beach_Ball_01 and 5 is Book_02. Reordering the kinds means updating these
    // cases.
    const Case cases[] = {
        {"missing kind", [](json& d) { d["kinds"].erase(5); }, "kinds: 1 kinds have no recipe: Book_02"},
        {"kind twice", [](json& d) { d["kinds"][6]["name"] = "Book_02"; },
         "kinds[6]: \"Book_02\" is defined twice"},
        {"unknown kind", [](json& d) { d["kinds"][0]["name"] = "Ball_Tennis_01"; },
         "kinds[0]: name: unknown kind \"Ball_Tennis_01\""},
        {"unknown shape", [&](json& d) { part(d)["shape"] = "pyramid"; },
         "kinds[2] \"Banana_01\": parts[0]: shape: unknown shape \"pyramid\""},
        {"misspelt key",
         [&](json& d) {
             // On a mutable object, operator[] inserts a key that is not there, so this adds the
             // misspelt key and leaves the correct one in place.
             part(d)["ofset"] = json::array({0, 0, 0});
         },
         "unknown key \"ofset\""},
        {"negative size", [&](json& d) { part(d)["size"][1] = -1; }, "parts[0]: size: value -1 is outside"},
        {"short size",
         [&](json& d) {
             part(d)["size"] = json::array({1, 1});
         },
         "size: expected 3 numbers"},
        {"colour above 1", [&](json& d) { part(d)["color"][0] = 2; }, "parts[0]: color: value 2 is outside"},
        {"radius on a capsule", [&](json& d) { part(d)["radius"] = 0.1; },
         "only a roundedBox takes a radius"},
        {"fat torus",
         [](json& d) {
             // The tube would be 1.2 thick in a ring only 1 wide overall.
             d["kinds"][0]["parts"][1]["size"] = json::array({1, 1.2, 1});
         },
         "a torus's tube"},
        {"no parts", [](json& d) { d["kinds"][3]["parts"] = json::array(); },
         "\"Beach_Ball_01\": parts: expected 1"},
        {"price as text", [](json& d) { d["kinds"][3]["price"] = "cheap"; },
         "price: expected a whole number"},
        {"objColor missing", [](json& d) { d["kinds"][3].erase("objColor"); }, "missing \"objColor\""},
        {"list with a typo", [](json& d) { d["fruitsTemplates"][0] = "Bananna_01"; },
         "fruitsTemplates[0]: unknown kind \"Bananna_01\""},
        {"list twice", [](json& d) { d["keyTemplates"][1] = d["keyTemplates"][0]; }, "keyTemplates[1]:"},
        {"empty list", [](json& d) { d["shoesTemplates"] = json::array(); },
         "shoesTemplates: expected a non-empty"},
        {"few ordinary kinds",
         [](json& d) {
             auto& list = d["objTemplates"];
             // Keeps the first 19 entries, one below the minimum of 20, to test the limit exactly.
             list.erase(list.begin() + 19, list.end());
         },
         "objTemplates: needs at least 20 kinds, has 19"},
        {"magnet as a kind", [](json& d) { d["objTemplates"].push_back("Magnet"); },
         "\"Magnet\" cannot be a template kind"},
        {"key as a kind", [](json& d) { d["VIPTemplates"].push_back("Key"); },
         "\"Key\" cannot be a template kind"},
        {"two bonus kinds", [](json& d) { d["dollarTemplates"].push_back("Banana_01"); }, "exactly one kind"},
        {"gift also ordinary", [](json& d) { d["objTemplates"].push_back(d["specialTemplates"][0]); },
         "is also in objTemplates"},
        {"wrong key kind", [](json& d) { d["keyTemplate"] = "Lock_01"; }, "keyTemplate: must be \"Key\""},
        {"wrong magnet kind", [](json& d) { d["magnetTemplate"] = "Key"; },
         "magnetTemplate: must be \"Magnet\""},
        {"unknown list", [](json& d) { d["bombTemplates"] = json::array(); },
         "unknown key \"bombTemplates\""},
    };
    const json good = RealDocument();
    // Without this baseline, a document that never parsed would make every case below look refused
    // for its own damage.
    ASSERT_TRUE(Catalogue::Parse(good.dump())) << Catalogue::Parse(good.dump()).error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case keeps one case's damage out of the next.
        json doc = good;
        c.damage(doc);
        const CatalogueResult r = Catalogue::Parse(doc.dump());
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(CatalogueErrors, CutOffFilesFailCleanly) {
    const std::string text = RealDocument().dump();
    // Cuts at 0, 1009, 2018 and so on, stopping short of the full length. Every such prefix lacks
    // the closing brace of the outer object, so none can be valid.
    for (size_t cut = 0; cut < text.size(); cut += 1009) {
        const CatalogueResult r = Catalogue::Parse(std::string_view(text).substr(0, cut));
        EXPECT_FALSE(r) << cut;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(CatalogueErrors, MissingFileNamesThePath) {
    const CatalogueResult r = Catalogue::Load("no-such-catalogue.json");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("no-such-catalogue.json: cannot be read"), std::string::npos) << r.error;
}
