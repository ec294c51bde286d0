#include "content/ThemeContent.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "content/FloorTextures.h"
#include "content/PlayArea.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Debug.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "screens/ThemeManager.h"

namespace content {
namespace {

// A theme's picture is a scale model of the play area drawn with one small texture: the floor, tiled as
// on the real floor, over the upper three quarters, and one patch of plain colour for each of the plate,
// the wall bodies and the rails in the bottom quarter.
constexpr int kAtlasSize = 128;
constexpr float kFloorRegionBottom = 0.25f;  // v of the floor region's lower edge (v up)
constexpr float kPatchV = 0.125f;
constexpr float kPlateU = 1.0f / 6.0f;
constexpr float kRailBodyU = 0.5f;
constexpr float kRailU = 5.0f / 6.0f;
constexpr int kPictureSize = 256;
// Seen from above the near edge, as the main camera sees the area.
constexpr glm::vec3 kPictureAngles{-42.0f, 0.0f, 0.0f};

// Moves a part's texture coordinates (0 ... 1 on each face) into the floor region, or onto one patch.
std::shared_ptr<Mesh> InRegion(std::shared_ptr<Mesh> part, bool floor, float patchU = 0) {
    for (Vertex& v : part->vertices)
        v.uv = floor ? glm::vec2(v.uv.x, kFloorRegionBottom + v.uv.y * (1.0f - kFloorRegionBottom))
                     : glm::vec2(patchU, kPatchV);
    return part;
}

std::shared_ptr<Mesh> ModelMesh() {
    const glm::vec3 floorSize{2 * kAreaHalfWidth + 2 * kWallThickness, kFloorDepth,
                              2 * kAreaHalfDepth + 2 * kWallThickness};
    MeshBuilder model;
    auto add = [&](std::shared_ptr<Mesh> part, glm::vec3 at) { model.AddMesh(*part, {.offset = at}); };

    MeshBuilder floor;
    floor.AddRoundedBox(floorSize, kFloorRounding);
    add(InRegion(floor.Build(), true), {0, -kFloorDepth / 2, 0});
    MeshBuilder plate;
    plate.AddRoundedBox({floorSize.x + 2 * kPlateMargin, kPlateThickness, floorSize.z + 2 * kPlateMargin},
                        kFloorRounding);
    add(InRegion(plate.Build(), false, kPlateU), {0, kPlateTop - kPlateThickness / 2, 0});

    const float wx = kAreaHalfWidth + kWallThickness / 2, wz = kAreaHalfDepth + kWallThickness / 2;
    const float bodyHeight = kWallHeight - kRailHeight;
    const glm::vec3 sides{kWallThickness, 0, floorSize.z}, ends{2 * kAreaHalfWidth, 0, kWallThickness};
    for (const auto& [centre, size] :
         {std::pair{glm::vec3(-wx, 0, 0), sides}, std::pair{glm::vec3(wx, 0, 0), sides},
          std::pair{glm::vec3(0, 0, -wz), ends}, std::pair{glm::vec3(0, 0, wz), ends}}) {
        MeshBuilder body;
        body.AddRoundedBox({size.x, bodyHeight, size.z}, kWallRounding);
        add(InRegion(body.Build(), false, kRailBodyU), centre + glm::vec3(0, bodyHeight / 2, 0));
        MeshBuilder rail;
        rail.AddRoundedBox({size.x + 2 * kRailOverhang, kRailHeight, size.z + 2 * kRailOverhang},
                           kRailHeight / 2);
        add(InRegion(rail.Build(), false, kRailU), centre + glm::vec3(0, kWallHeight - kRailHeight / 2, 0));
    }
    return model.Build("theme model");
}

void Put(std::vector<uint8_t>& rgba, int x, int y, glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + 0.5f;
    const size_t i = (static_cast<size_t>(y) * kAtlasSize + static_cast<size_t>(x)) * 4;
    for (int k = 0; k < 4; ++k) rgba[i + static_cast<size_t>(k)] = static_cast<uint8_t>(c[k]);
}

// The floor texture's colour at (s, t) in its own repeating coordinates (v up, as on the mesh).
glm::vec4 Texel(const Texture& texture, float s, float t) {
    const int w = texture.width(), h = texture.height();
    const int x = std::clamp(static_cast<int>((s - std::floor(s)) * static_cast<float>(w)), 0, w - 1);
    const int y =
        std::clamp(static_cast<int>((1.0f - (t - std::floor(t))) * static_cast<float>(h)), 0, h - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    const auto& p = texture.pixels();
    return glm::vec4(p[i], p[i + 1], p[i + 2], p[i + 3]) / 255.0f;
}

// The mean colour over an atlas pixel's footprint of `size` texture units from (s, t), so fine repeats
// (tile joints a pixel apart) blend into their shade instead of breaking into stripes.
glm::vec4 Footprint(const Texture* texture, glm::vec2 st, glm::vec2 size) {
    if (!texture || texture->pixels().empty()) return glm::vec4(1.0f);
    constexpr int kMostSamples = 2;
    const glm::vec2 texels = size * glm::vec2(texture->width(), texture->height());
    const int nu = std::clamp(static_cast<int>(std::ceil(texels.x)), 1, kMostSamples);
    const int nv = std::clamp(static_cast<int>(std::ceil(texels.y)), 1, kMostSamples);
    glm::vec4 sum(0.0f);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            sum += Texel(*texture, st.x + size.x * (static_cast<float>(i) + 0.5f) / static_cast<float>(nu),
                         st.y + size.y * (static_cast<float>(j) + 0.5f) / static_cast<float>(nv));
    return sum / static_cast<float>(nu * nv);
}

std::vector<uint8_t> AtlasPixels(const ThemeClass& theme) {
    std::vector<uint8_t> rgba(static_cast<size_t>(kAtlasSize * kAtlasSize) * 4);
    // One atlas pixel of the floor region, in the region's own 0 ... 1 coordinates.
    const glm::vec2 floorPixel(1.0f / kAtlasSize, 1.0f / (kAtlasSize * (1.0f - kFloorRegionBottom)));
    for (int y = 0; y < kAtlasSize; ++y) {
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / kAtlasSize;
        for (int x = 0; x < kAtlasSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kAtlasSize;
            glm::vec4 c;
            if (v >= kFloorRegionBottom) {
                const float t = (v - kFloorRegionBottom) / (1.0f - kFloorRegionBottom);
                c = theme.floorColor * Footprint(theme.floorTexture.get(), glm::vec2(u, t) * theme.floorTile,
                                                 floorPixel * theme.floorTile);
            } else {
                c = u < 1.0f / 3 ? theme.plateColor : u < 2.0f / 3 ? theme.railBodyColor : theme.railColor;
            }
            Put(rgba, x, y, c);
        }
    }
    return rgba;
}

// Made on the side-by-side workers: the shop draws the theme pictures only once it opens. The floor
// texture it reads was made whole before, and is only read.
std::shared_ptr<Texture> Atlas(const ThemeClass& theme) {
    return Texture::MadeAside(kAtlasSize, kAtlasSize, [theme] { return AtlasPixels(theme); });
}

ThemeClass FromEntry(const ThemeEntry& e) {
    ThemeClass t;
    t.plateColor = e.plateColor;
    t.floorColor = e.floorColor;
    t.floorTexture = MakeFloorTexture(e.floorTexture);
    t.floorTile = e.floorTile;
    t.railBodyColor = e.railBodyColor;
    t.railColor = e.railColor;
    return t;
}

// The area as its builder coloured it, for a game whose theme file was refused.
ThemeClass PlainLook(const PlayArea& area) {
    ThemeClass t;
    if (area.plateMaterial) t.plateColor = area.plateMaterial->color;
    if (area.floorMaterial) t.floorColor = area.floorMaterial->color;
    if (area.railBodyMaterial) t.railBodyColor = area.railBodyMaterial->color;
    if (area.railMaterial) t.railColor = area.railMaterial->color;
    return t;
}

}  // namespace

ThemeParts BuildThemes(World& world, const PlayArea& area) {
    ThemeParts parts;
    ThemeCatalogueResult loaded = ThemeCatalogue::Load();
    std::vector<ThemeClass> themes;
    if (loaded) {
        parts.catalogue = std::move(*loaded.catalogue);
        for (const ThemeEntry& e : parts.catalogue.themes) themes.push_back(FromEntry(e));
    } else {
        Debug::LogError("Themes unreadable: " + loaded.error);
        themes.push_back(PlainLook(area));
        parts.catalogue.themes.push_back(ThemeEntry{.name = "plain"});
    }
    const std::shared_ptr<Mesh> model = ModelMesh();
    for (ThemeClass& t : themes) {
        auto material = Material::Create("theme picture");
        material->mainTexture = Atlas(t);
        auto picture = Sprite::PictureOf(model, material, kPictureSize);
        picture->pictureAngles = kPictureAngles;
        t.themePic = picture;
    }

    // Filled before it wakes, which applies the current theme, also when built outside a scene build.
    GameObject* go = world.CreateGameObject("ThemeManager");
    go->SetActive(false);
    auto* manager = go->AddComponent<ThemeManager>();
    manager->plateMat = area.plateMaterial;
    manager->floorMat = area.floorMaterial;
    manager->railBodyMat = area.railBodyMaterial;
    manager->railMat = area.railMaterial;
    manager->themes = std::move(themes);
    go->SetActive(true);
    parts.manager = manager;
    return parts;
}

}  // namespace content
