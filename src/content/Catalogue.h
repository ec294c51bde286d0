#pragma once
// The authored catalogue of sortable kinds (assets/catalogue.json): each kind's shape recipe, colour and
// price, and which kinds make up each template list of the level controller.

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/Models.h"
#include "level/TemplateLists.h"

enum class PrimitiveShape { Sphere, Box, RoundedBox, Cylinder, Capsule, Cone, Torus };

std::string_view PrimitiveShapeName(PrimitiveShape _shape);
std::optional<PrimitiveShape> PrimitiveShapeFromName(std::string_view _name);

// One piece of a recipe, in the kind's own frame (y up).
//
// `size` is the piece's full extent along its own axes before rotation. A sphere with unequal sizes is an
// ellipsoid. Cylinders, capsules and cones stand along y: a cone's apex is at +y/2 and its base at -y/2; a
// capsule is a cylinder capped by half-ellipsoids whose y radius is the smaller of its x and z radii. A
// torus lies in the xz plane: x and z are its outer diameters, y is the thickness of its tube. A rounded
// box rounds its edges by `radius`. The piece is rotated by `rotation` (Euler degrees, z then x then y, as
// transforms do) and then moved by `offset`.
struct RecipePart {
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec3 size{1.0f};
    glm::vec3 offset{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec4 color{1.0f};
    float radius = 0.0f;

    // The point of the piece farthest along `_dir` (in the kind's frame); `_dir` need not be unit length.
    glm::vec3 Support(glm::vec3 _dir) const;
    // A coarse set of points on the piece's surface (8 to 26) whose convex hull approximates it from inside.
    std::vector<glm::vec3> HullPoints() const;
};

// An axis-aligned box in the kind's frame.
struct RecipeBounds {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.0f};
};

struct KindRecipe {
    Models kind = Models::Ball_Basketball_01;
    std::vector<RecipePart> parts;
    glm::vec4 objColor{1.0f};
    int price = 0;
    // How the kind is turned to be photographed for its sign and tiles (Euler degrees): a flat object is
    // shown more from above, a long one from its side, so no picture is taken edge-on.
    glm::vec3 view{-25.0f, 35.0f, 0.0f};

    // The tight box around every part, for a box collider or a quick size check.
    RecipeBounds Bounds() const;
    // Every part's hull points together, for a convex hull collider.
    std::vector<glm::vec3> HullPoints() const;
    // How far the kind's convex hull reaches from its origin along `_dir` (unit length): the exact
    // shape the hull points stand for, as the mesh draws it.
    float Reach(glm::vec3 _dir) const;
};

struct CatalogueResult;

// The template lists (objTemplates, specialTemplates, ...) come from TemplateLists, as kinds.
class Catalogue : public TemplateLists<Models> {
public:
    static constexpr const char* kFileName = "catalogue.json";
    static constexpr int kMinObjTemplates = 20;
    static constexpr int kMaxParts = 16;

    // One recipe per kind, indexed by the kind's value.
    std::vector<KindRecipe> kinds;

    Models keyTemplate = Models::Key;
    Models magnetTemplate = Models::Magnet;

    const KindRecipe& Recipe(Models _model) const;

    // Reads and checks a catalogue document. Never throws: a damaged document yields an error that names
    // the offending entry.
    static CatalogueResult Parse(std::string_view _text);
    // Parse of the authored file in the assets folder.
    static CatalogueResult Load(const std::string& _relativePath = kFileName);
};

// Either a checked catalogue or the reason there is none.
struct CatalogueResult {
    std::optional<Catalogue> catalogue;
    std::string error;

    explicit operator bool() const { return catalogue.has_value(); }
};
