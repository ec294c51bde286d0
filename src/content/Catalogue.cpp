/*
 * Reads the document of object kinds into a Catalogue, refusing one that breaks a rule, and
 * answers geometric questions about each kind's recipe of primitives. Parse and Load both end in
 * ReadCatalogue, which reads the recipes, then the lists of kinds, and last runs CheckCatalogue
 * for the rules between lists. The readers report through Fail and go on as if it never returns.
 * For geometry, LocalSupport and LocalHullPoints work on an unrotated part at the origin;
 * RecipePart turns and shifts their results, and KindRecipe combines its parts. The geometry
 * relies on limits that ReadPrimitive enforces.
 */
#include "content/Catalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <set>
#include <utility>

#include "platform/core/Transform.h"
#include "platform/json/CheckedJson.h"

using nlohmann::json;
using namespace checked;

namespace {

// Serves both directions of the name lookup. A new shape needs a row here, a larger array size,
// and a case in both LocalSupport and LocalHullPoints.
constexpr std::array<std::pair<PrimitiveShape, std::string_view>, 7> kShapeNames = {{
    {PrimitiveShape::Sphere, "sphere"},
    {PrimitiveShape::Box, "box"},
    {PrimitiveShape::RoundedBox, "roundedBox"},
    {PrimitiveShape::Cylinder, "cylinder"},
    {PrimitiveShape::Capsule, "capsule"},
    {PrimitiveShape::Cone, "cone"},
    {PrimitiveShape::Torus, "torus"},
}};

// Authored lengths are about one unit; anything far beyond this is a typo, not a design.
constexpr float kMaxLength = 10.0f;
constexpr float kMaxAngle = 3600.0f;
// Lengths below this count as zero, so that the helpers below do not divide by them.
constexpr float kTiny = 1e-12f;
constexpr int kMaxPrice = 1000000000;

// ---- geometry -------------------------------------------------------------------------------------

glm::vec2 EllipseSupport(glm::vec2 radii, glm::vec2 dir) {
    // Gives the ellipse's farthest point along dir, which need not have unit length. With radii
    // (3, 4) and dir (1, 1), scaled is (3, 4) with length 5, and the result is (9/5, 16/5) = (1.8,
    // 3.2). For a zero dir every point is equally far, so a fixed one on the rim is returned.
    const glm::vec2 scaled = radii * dir;
    const float length = glm::length(scaled);
    if (length < kTiny) return glm::vec2(radii.x, 0.0f);
    return radii * scaled / length;
}

// The same in three dimensions; a zero direction gives the top point.
glm::vec3 EllipsoidSupport(glm::vec3 radii, glm::vec3 dir) {
    const glm::vec3 scaled = radii * dir;
    const float length = glm::length(scaled);
    if (length < kTiny) return glm::vec3(0.0f, radii.y, 0.0f);
    return radii * scaled / length;
}

glm::vec3 Unit(glm::vec3 dir) {
    const float length = glm::length(dir);
    return length < kTiny ? glm::vec3(0.0f, 1.0f, 0.0f) : dir / length;
}

// Zero counts as positive, so the result is never 0 and a box answers with a corner even when the
// direction is square to a face.
float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
glm::vec3 Sign(glm::vec3 v) {
    return {Sign(v.x), Sign(v.y), Sign(v.z)};
}

// A capsule's caps take the smaller of its two cross radii, so a flattened capsule stays convex and its
// caps meet the straight part smoothly.
float CapsuleCapRadius(glm::vec3 half) {
    // The bound by half.y keeps the straight part from turning negative. A half size of (0.5, 1,
    // 0.3) gives caps of 0.3 and a straight half length of 0.7; one with half.y = 0.2 gives caps
    // of 0.2 and no straight part.
    return std::min(std::min(half.x, half.z), half.y);
}

// Returns the part's point farthest along d in its own frame, before rotation and offset. Where
// several points tie, any one of them will do, since callers use only the distance along d.
glm::vec3 LocalSupport(const RecipePart& p, glm::vec3 d) {
    const glm::vec3 half = p.size * 0.5f;
    switch (p.shape) {
        case PrimitiveShape::Sphere:
            return EllipsoidSupport(half, d);
        case PrimitiveShape::Box:
            return Sign(d) * half;
        case PrimitiveShape::RoundedBox: {
            // A box shrunk by r on every side with a ball of radius r swept over it. For half
            // sizes of 0.5, r = 0.1 and d = (1, 0, 0), x is 0.4 + 0.1 = 0.5, the full half size.
            const float r = p.radius;
            return Sign(d) * (half - r) + r * Unit(d);
        }
        case PrimitiveShape::Cylinder: {
            const glm::vec2 e = EllipseSupport({half.x, half.z}, {d.x, d.z});
            return {e.x, Sign(d.y) * half.y, e.y};
        }
        case PrimitiveShape::Capsule: {
            // An ellipsoid as tall as the two caps together, moved up or down by the straight half
            // length towards the side that d points to.
            const float cap = CapsuleCapRadius(half);
            const glm::vec3 s = EllipsoidSupport({half.x, cap, half.z}, d);
            return s + glm::vec3(0.0f, Sign(d.y) * (half.y - cap), 0.0f);
        }
        case PrimitiveShape::Cone: {
            const glm::vec3 apex(0.0f, half.y, 0.0f);
            const glm::vec2 e = EllipseSupport({half.x, half.z}, {d.x, d.z});
            const glm::vec3 base(e.x, -half.y, e.y);
            // The farthest point of a cone is either its tip or on its base rim, so the larger dot
            // product decides; for a sideways d the tip scores 0 and the rim wins.
            return glm::dot(apex, d) >= glm::dot(base, d) ? apex : base;
        }
        case PrimitiveShape::Torus: {
            // size.y is the tube's thickness and size.x and size.z are outer diameters, so the
            // ring's centre line lies one tube radius further in. A size of (1, 0.2, 1) gives a
            // tube of 0.1 on a ring of 0.4, which together reach 0.5.
            const float tube = half.y;
            const glm::vec2 e = EllipseSupport({half.x - tube, half.z - tube}, {d.x, d.z});
            return glm::vec3(e.x, 0.0f, e.y) + tube * Unit(d);
        }
    }
    // Reached only with a value outside the enumeration.
    return glm::vec3(0.0f);
}

// Samples points on the part's surface, in its own frame, whose convex hull stands in for the
// shape. Round shapes come out slightly smaller than LocalSupport reports: halfway between two of
// a circle's 8 ring points the hull reaches only cos(22.5°), about 0.92 of the radius. Points can
// repeat, for example when a capsule has no straight part.
std::vector<glm::vec3> LocalHullPoints(const RecipePart& p) {
    const glm::vec3 half = p.size * 0.5f;
    std::vector<glm::vec3> points;
    constexpr int kRing = 8;
    const auto ring = [](int i, int count) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
        return glm::vec2(std::cos(a), std::sin(a));
    };
    switch (p.shape) {
        case PrimitiveShape::Sphere:
            // The 26 directions of a 3x3x3 grid, put onto the ellipsoid's surface.
            for (int x = -1; x <= 1; ++x)
                for (int y = -1; y <= 1; ++y)
                    for (int z = -1; z <= 1; ++z) {
                        // The centre has no direction, and normalizing a zero vector would yield
                        // NaN.
                        if (x == 0 && y == 0 && z == 0) continue;
                        const glm::vec3 n = glm::normalize(glm::vec3(x, y, z));
                        points.push_back(half * n);
                    }
            break;
        case PrimitiveShape::Box:
            // The three low bits of i choose the sign on x, y and z, so 0 to 7 visits every corner
            // once.
            for (int i = 0; i < 8; ++i)
                points.push_back(half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
            break;
        case PrimitiveShape::RoundedBox: {
            // Where the rounding starts on each face next to every corner.
            const glm::vec3 core = half - p.radius;
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 s(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
                for (int axis = 0; axis < 3; ++axis) {
                    // Each corner gives three points, one per face. A unit cube with radius 0.2
                    // has a core of 0.3, so one corner yields (0.5, 0.3, 0.3), (0.3, 0.5, 0.3) and
                    // (0.3, 0.3, 0.5).
                    glm::vec3 q = s * core;
                    q[axis] = s[axis] * half[axis];
                    points.push_back(q);
                }
            }
            break;
        }
        case PrimitiveShape::Cylinder:
            for (int i = 0; i < kRing; ++i) {
                const glm::vec2 c = ring(i, kRing);
                points.push_back({half.x * c.x, half.y, half.z * c.y});
                points.push_back({half.x * c.x, -half.y, half.z * c.y});
            }
            break;
        case PrimitiveShape::Capsule: {
            const float cap = CapsuleCapRadius(half);
            const float straight = half.y - cap;
            // Sine and cosine of 45 degrees: the four points on each cap lie halfway between its
            // rim and its pole.
            const float k = std::sqrt(0.5f);
            for (int i = 0; i < kRing; ++i) {
                const glm::vec2 c = ring(i, kRing);
                points.push_back({half.x * c.x, straight, half.z * c.y});
                points.push_back({half.x * c.x, -straight, half.z * c.y});
            }
            for (int i = 0; i < 4; ++i) {
                const glm::vec2 c = ring(i, 4);
                points.push_back({half.x * c.x * k, straight + cap * k, half.z * c.y * k});
                points.push_back({half.x * c.x * k, -straight - cap * k, half.z * c.y * k});
            }
            points.push_back({0.0f, half.y, 0.0f});
            points.push_back({0.0f, -half.y, 0.0f});
            break;
        }
        case PrimitiveShape::Cone:
            points.push_back({0.0f, half.y, 0.0f});
            for (int i = 0; i < kRing; ++i) {
                const glm::vec2 c = ring(i, kRing);
                points.push_back({half.x * c.x, -half.y, half.z * c.y});
            }
            break;
        case PrimitiveShape::Torus: {
            const float tube = half.y;
            // Both stay above zero because ReadPrimitive refuses a torus whose y is not below its
            // x and z; the division by radii below depends on it.
            const glm::vec2 radii(half.x - tube, half.z - tube);
            for (int i = 0; i < kRing; ++i) {
                const glm::vec2 c = ring(i, kRing);
                const glm::vec2 centre = radii * c;
                // Outward normal of the ring's ellipse at that point.
                const glm::vec2 normal = glm::normalize(c / radii);
                points.push_back({centre.x + tube * normal.x, 0.0f, centre.y + tube * normal.y});
                points.push_back({centre.x, tube, centre.y});
                points.push_back({centre.x, -tube, centre.y});
            }
            break;
        }
    }
    return points;
}

// ---- reading --------------------------------------------------------------------------------------

Models KindName(const json& value, const std::string& where) {
    if (!value.is_string()) Fail(where, "expected a kind name, found " + value.dump());
    const auto& name = value.get_ref<const std::string&>();
    const auto model = ModelsFromName(name);
    if (!model) Fail(where, "unknown kind " + Quoted(name));
    return *model;
}

// Reads one primitive and refuses sizes that the geometry above cannot handle. Members left out of
// offset and rotation keep RecipePart's defaults.
RecipePart ReadPrimitive(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "expected an object");
    CheckKeys(value, where, {"shape", "size", "offset", "rotation", "color", "radius"});
    RecipePart p;
    const json& shape = Member(value, where, "shape");
    if (!shape.is_string()) Fail(where + ": shape", "expected a shape name");
    const auto parsed = PrimitiveShapeFromName(shape.get_ref<const std::string&>());
    if (!parsed) Fail(where + ": shape", "unknown shape " + shape.dump());
    p.shape = *parsed;
    p.size = Vector<3>(Member(value, where, "size"), where + ": size", 0.0f, kMaxLength);
    // The range given to Vector starts at 0, so zero needs a check of its own.
    if (p.size.x <= 0.0f || p.size.y <= 0.0f || p.size.z <= 0.0f)
        Fail(where + ": size", "sizes must be positive");
    if (value.contains("offset"))
        p.offset = Vector<3>(value["offset"], where + ": offset", -kMaxLength, kMaxLength);
    if (value.contains("rotation"))
        p.rotation = Vector<3>(value["rotation"], where + ": rotation", -kMaxAngle, kMaxAngle);
    p.color = Vector<4>(Member(value, where, "color"), where + ": color", 0.0f, 1.0f);

    const float smallest = std::min({p.size.x, p.size.y, p.size.z});
    if (value.contains("radius")) {
        // A radius on another shape would have no effect, so it is refused and not silently
        // ignored.
        if (p.shape != PrimitiveShape::RoundedBox) Fail(where, "only a roundedBox takes a radius");
        p.radius = Number(value["radius"], where + ": radius");
        if (p.radius <= 0.0f || p.radius > smallest * 0.5f) {
            Fail(where + ": radius", "must be above 0 and at most half the smallest size");
        }
    } else if (p.shape == PrimitiveShape::RoundedBox) {
        // A default well within the limit of half the smallest size: for a size of (1, 0.5, 2) it
        // is 0.1, where 0.25 would be allowed.
        p.radius = smallest * 0.2f;
    }
    if (p.shape == PrimitiveShape::Torus && p.size.y >= std::min(p.size.x, p.size.z)) {
        Fail(where + ": size", "a torus's tube (y) must be thinner than its outer diameters (x, z)");
    }
    return p;
}

KindRecipe ReadKind(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "expected an object");
    KindRecipe recipe;
    // The name is read before anything else so that every later message can carry it beside the
    // position in the list.
    recipe.kind = KindName(Member(value, where, "name"), where + ": name");
    const std::string here = where + " " + Quoted(ModelsName(recipe.kind));
    CheckKeys(value, here, {"name", "price", "objColor", "parts", "view"});

    recipe.price = WholeNumber(Member(value, here, "price"), here + ": price", 0, kMaxPrice);
    recipe.objColor = Vector<4>(Member(value, here, "objColor"), here + ": objColor", 0.0f, 1.0f);
    if (value.contains("view"))
        recipe.view = Vector<3>(value["view"], here + ": view", -kMaxAngle, kMaxAngle);

    const json& parts = Member(value, here, "parts");
    // An empty recipe is refused here because Bounds and Reach have no real answer for a kind
    // without parts.
    if (!parts.is_array() || parts.empty() || parts.size() > static_cast<size_t>(Catalogue::kMaxParts)) {
        Fail(here + ": parts", "expected 1 to " + std::to_string(Catalogue::kMaxParts) + " primitives");
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        recipe.parts.push_back(ReadPrimitive(parts[i], here + ": parts[" + std::to_string(i) + "]"));
    }
    return recipe;
}

// Keeps the order of the document. Each entry is compared with all earlier ones, so a repeat is
// reported at its second place.
std::vector<Models> ReadList(const json& root, const char* key) {
    const json& value = Member(root, "", key);
    const std::string where(key);
    if (!value.is_array() || value.empty()) Fail(where, "expected a non-empty list of kind names");
    std::vector<Models> list;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string here = where + "[" + std::to_string(i) + "]";
        const Models model = KindName(value[i], here);
        if (std::find(list.begin(), list.end(), model) != list.end()) {
            Fail(here, Quoted(ModelsName(model)) + " is listed twice");
        }
        list.push_back(model);
    }
    return list;
}

// Only one value is accepted, yet the document has to state it; a missing or different name fails.
Models ReadSingle(const json& root, const char* key, Models expected) {
    const Models model = KindName(Member(root, "", key), key);
    if (model != expected) Fail(key, "must be " + Quoted(ModelsName(expected)));
    return model;
}

// Checks rules that span whole lists, so it must run after all of them are read. `c.*list` reaches
// each list through the member pointers of Catalogue::All().
void CheckCatalogue(const Catalogue& c) {
    constexpr auto lists = Catalogue::All();
    // The key and the magnet enter a level on their own; as a level kind they would ask for boxes of
    // their own that the player could never fill.
    for (const auto& [name, list] : lists) {
        for (const Models model : c.*list) {
            if (model == Models::Key || model == Models::Magnet) {
                Fail(name, Quoted(ModelsName(model)) + " cannot be a template kind");
            }
        }
    }
    if (c.objTemplates.size() < static_cast<size_t>(Catalogue::kMinObjTemplates)) {
        Fail("objTemplates", "needs at least " + std::to_string(Catalogue::kMinObjTemplates) +
                                 " kinds, has " + std::to_string(c.objTemplates.size()));
    }
    // The bonus level's one box takes the first kind only: a second kind could never be sorted.
    if (c.dollarTemplates.size() != 1) Fail("dollarTemplates", "must hold exactly one kind");

    // A main level mixes these lists; a kind in two of them would count as two kinds of one level.
    for (size_t a = 0; a < Catalogue::kMainLevelLists; ++a) {
        // Starting at a + 1 compares each pair of lists once. It takes the first kMainLevelLists
        // entries of Catalogue::All() as the main level's lists, so the order of entries there
        // matters.
        for (size_t b = a + 1; b < Catalogue::kMainLevelLists; ++b) {
            for (const Models model : c.*lists[a].list) {
                const auto& other = c.*lists[b].list;
                if (std::find(other.begin(), other.end(), model) != other.end()) {
                    Fail(lists[b].name, Quoted(ModelsName(model)) + " is also in " + lists[a].name +
                                            "; a main level mixes both lists");
                }
            }
        }
    }
}

Catalogue ReadCatalogue(const json& root) {
    if (!root.is_object()) Fail("", "the document must be an object");
    std::vector<std::string_view> keys = {"kinds", "keyTemplate", "magnetTemplate"};
    // The list names come from the same table that reads them below, so a list added to
    // Catalogue::All() is accepted as a key without a change here.
    for (const auto& named : Catalogue::All()) keys.push_back(named.name);
    CheckKeys(root, "", keys, true);
    Catalogue c;
    const json& kinds = Member(root, "", "kinds");
    if (!kinds.is_array()) Fail("kinds", "expected a list");
    // One slot per kind, indexed by its enumeration value: the document may list kinds in any
    // order, an occupied slot reveals a duplicate, and an empty one a missing recipe.
    std::vector<std::optional<KindRecipe>> byKind(kModelsCount);
    for (size_t i = 0; i < kinds.size(); ++i) {
        KindRecipe recipe = ReadKind(kinds[i], "kinds[" + std::to_string(i) + "]");
        auto& slot = byKind[static_cast<size_t>(recipe.kind)];
        if (slot)
            Fail("kinds[" + std::to_string(i) + "]", Quoted(ModelsName(recipe.kind)) + " is defined twice");
        slot = std::move(recipe);
    }
    std::string missing;
    int missingCount = 0;
    for (int32_t v = 0; v < kModelsCount; ++v) {
        if (byKind[static_cast<size_t>(v)]) continue;
        // Counts every missing kind but names only the first five, so 7 missing kinds give five
        // names followed by ", ...".
        if (missingCount++ >= 5) continue;
        if (!missing.empty()) missing.append(", ");
        missing.append(ModelsName(Models(v)));
    }
    if (missingCount > 0) {
        Fail("kinds", std::to_string(missingCount) + " kinds have no recipe: " + missing +
                          (missingCount > 5 ? ", ..." : ""));
    }
    c.kinds.reserve(kModelsCount);
    // Every slot holds a recipe by now, as an empty one ended in Fail above. Moving them in slot
    // order puts the recipe of kind v at kinds[v], which Recipe() relies on.
    for (auto& recipe : byKind) c.kinds.push_back(std::move(*recipe));

    for (const auto& [name, list] : Catalogue::All()) c.*list = ReadList(root, name);
    c.keyTemplate = ReadSingle(root, "keyTemplate", Models::Key);
    c.magnetTemplate = ReadSingle(root, "magnetTemplate", Models::Magnet);
    CheckCatalogue(c);
    return c;
}

}  // namespace

// Gives an empty view for a value that is not in the table.
std::string_view PrimitiveShapeName(PrimitiveShape _shape) {
    for (const auto& [shape, name] : kShapeNames)
        if (shape == _shape) return name;
    return {};
}

// The match is exact, including case: "roundedBox" is found, "roundedbox" is not.
std::optional<PrimitiveShape> PrimitiveShapeFromName(std::string_view _name) {
    for (const auto& [shape, name] : kShapeNames)
        if (name == _name) return shape;
    return std::nullopt;
}

// Turns the direction into the part's frame, asks the unrotated shape, and turns the answer back
// before adding the offset. Skipping the inverse turn would give the wrong point for any rotated
// part.
glm::vec3 RecipePart::Support(glm::vec3 _dir) const {
    const glm::quat q = Transform::Euler(rotation);
    return offset + q * LocalSupport(*this, glm::inverse(q) * _dir);
}

std::vector<glm::vec3> RecipePart::HullPoints() const {
    const glm::quat q = Transform::Euler(rotation);
    std::vector<glm::vec3> points = LocalHullPoints(*this);
    for (auto& p : points) p = offset + q * p;
    return points;
}

// Uses Support and not HullPoints, because the sampled points would make round parts too small. A
// recipe without parts gives a default RecipeBounds.
RecipeBounds KindRecipe::Bounds() const {
    if (parts.empty()) return {};
    glm::vec3 lo(0.0f), hi(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 dir(0.0f);
        dir[axis] = 1.0f;
        // Starting at the infinities lets the first part set both ends, even when the whole kind
        // lies on one side of the origin.
        float top = -INFINITY, bottom = INFINITY;
        for (const auto& part : parts) {
            top = std::max(top, part.Support(dir)[axis]);
            bottom = std::min(bottom, part.Support(-dir)[axis]);
        }
        lo[axis] = bottom;
        hi[axis] = top;
    }
    // Centre and half extents: a bottom of -0.2 and a top of 0.6 give 0.2 and 0.4.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Joins the points of all parts without removing those that lie inside another part, so this is
// input for a hull and not the hull itself.
std::vector<glm::vec3> KindRecipe::HullPoints() const {
    std::vector<glm::vec3> points;
    for (const auto& part : parts) {
        const auto more = part.HullPoints();
        points.insert(points.end(), more.begin(), more.end());
    }
    return points;
}

// Measured from the recipe's origin, not from the centre of its bounds. It is a distance only for
// a unit _dir, since the dot product grows with its length; without parts it is minus infinity.
float KindRecipe::Reach(glm::vec3 _dir) const {
    float reach = -INFINITY;
    for (const auto& part : parts) reach = std::max(reach, glm::dot(part.Support(_dir), _dir));
    return reach;
}

const KindRecipe& Catalogue::Recipe(Models _model) const {
    const auto index = static_cast<size_t>(_model);
    // A negative kind becomes a huge index and fails here too. With NDEBUG the check is gone, and
    // a bad index reads outside the list.
    assert(index < kinds.size() && "Recipe() needs a loaded catalogue and a valid kind");
    return kinds[index];
}

CatalogueResult Catalogue::Parse(std::string_view _text) {
    return ParseDocument<CatalogueResult>(_text, ReadCatalogue);
}

// Hands the file's text to Parse, so a loaded catalogue passes the same checks as one given as
// text.
CatalogueResult Catalogue::Load(const std::string& _relativePath) {
    return LoadDocument<CatalogueResult>(_relativePath, Parse);
}
