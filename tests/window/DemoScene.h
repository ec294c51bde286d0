/*
 * Builds a fixed, repeatable 3D scene and a small interface to draw over it, straight into a World
 * the caller supplies. MakeKinds makes one mesh and one material per object shape; Build lays out
 * camera, floor, walls, boxes and pile from them, and BuildHud takes one of those kinds for its
 * picture. Objects of a kind share its mesh and material rather than getting copies. The returned
 * Scene and Hud hold plain pointers to objects created through the World, so they are usable only
 * as long as those objects exist. Positions come from arithmetic on indexes, with no random
 * numbers, so equal arguments give equal layouts.
 */
#pragma once
// A stand-in play area for the window tests and the render benchmark: floor, walls, a pile of
// objects of several shape recipes, a row of open boxes with pictures and counters, a camera.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace demo {

// Splits 0xRRGGBB into channels from 0 to 1 with alpha fixed at 1. For 0xF25757 the red byte is
// 0xF2 = 242, giving about 0.949. Bits above the lowest 24 are masked away, so an alpha byte put
// there has no effect.
inline glm::vec4 Rgb(int hex) {
    return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
            static_cast<float>(hex & 255) / 255.0f, 1.0f};
}

// One recipe in its finished form. Copying a Kind copies the two shared pointers, so the copy
// still refers to the same mesh and material.
struct Kind {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};

// The order of the blocks matters: Build takes entry 0, the ball, for its red ball, and the first
// four entries for the boxes. A new kind is best appended at the end.
inline std::vector<Kind> MakeKinds() {
    std::vector<Kind> kinds;
    // Uses one name for the kind, its mesh and its material. The material gets no colour here; the
    // colours are given shape by shape to the builder.
    auto add = [&](const std::string& name, MeshBuilder& b) {
        kinds.push_back({name, b.Build(name), Material::Create(name)});
    };
    {
        MeshBuilder b;
        b.AddSphere(0.45f, {}, Rgb(0xF25757));
        add("ball", b);
    }
    {
        MeshBuilder b;
        b.AddTorus(0.32f, 0.17f, {}, Rgb(0xF7A8C8))
            .AddTorus(0.32f, 0.12f, {.offset = {0, 0.07f, 0}}, Rgb(0xFFE3EE));
        add("donut", b);
    }
    {
        MeshBuilder b;
        b.AddCylinder(0.22f, 0.6f, {}, Rgb(0x5FC6A8))
            .AddCone(0.22f, 0.25f, {.offset = {0, 0.42f, 0}}, Rgb(0x5FC6A8))
            .AddCylinder(0.08f, 0.14f, {.offset = {0, 0.58f, 0}}, Rgb(0xF5F0E6));
        add("bottle", b);
    }
    {
        MeshBuilder b;
        b.AddRoundedBox({0.7f, 0.7f, 0.7f}, 0.14f, {}, Rgb(0xFFD04D));
        add("cube", b);
    }
    {
        MeshBuilder b;
        b.AddCylinder(0.14f, 0.35f, {}, Rgb(0xF6EBD9))
            .AddSphere(0.36f, {.offset = {0, 0.2f, 0}, .scale = {1, 0.6f, 1}}, Rgb(0xE5484D))
            .AddSphere(0.07f, {.offset = {0.16f, 0.38f, 0.05f}}, Rgb(0xFFFFFF))
            .AddSphere(0.06f, {.offset = {-0.12f, 0.36f, -0.14f}}, Rgb(0xFFFFFF));
        add("mushroom", b);
    }
    {
        MeshBuilder b;
        b.AddCapsule(0.2f, 0.8f, {.rotation = {0, 0, 90}}, Rgb(0x6AA8F7));
        add("pill", b);
    }
    {
        MeshBuilder b;
        // Turned over by 180 degrees so the point faces down under the scoop. The carrot's cone is
        // turned the same way.
        b.AddCone(0.22f, 0.55f, {.rotation = {180, 0, 0}}, Rgb(0xE0B07A))
            .AddSphere(0.25f, {.offset = {0, 0.3f, 0}}, Rgb(0xC9A7F2));
        add("icecream", b);
    }
    {
        MeshBuilder b;
        b.AddSphere(0.32f, {.scale = {1, 0.8f, 1.2f}}, Rgb(0xFFE066))
            .AddSphere(0.2f, {.offset = {0, 0.3f, 0.22f}}, Rgb(0xFFE066))
            .AddCone(0.08f, 0.16f, {.offset = {0, 0.28f, 0.46f}, .rotation = {90, 0, 0}}, Rgb(0xFF9F43));
        add("duck", b);
    }
    {
        MeshBuilder b;
        b.AddBox({0.6f, 0.5f, 0.6f}, {}, Rgb(0x8C7AE6))
            .AddBox({0.62f, 0.52f, 0.12f}, {}, Rgb(0xFFD166))
            .AddBox({0.12f, 0.52f, 0.62f}, {}, Rgb(0xFFD166))
            .AddTorus(0.09f, 0.04f, {.offset = {0, 0.28f, 0}, .rotation = {90, 0, 0}}, Rgb(0xFFD166));
        add("gift", b);
    }
    {
        MeshBuilder b;
        b.AddCone(0.16f, 0.7f, {.rotation = {180, 0, 0}}, Rgb(0xFF8C42))
            .AddCylinder(0.03f, 0.25f, {.offset = {0.04f, 0.45f, 0}, .rotation = {0, 0, -15}}, Rgb(0x4CAF50))
            .AddCylinder(0.03f, 0.22f, {.offset = {-0.04f, 0.43f, 0}, .rotation = {0, 0, 15}}, Rgb(0x4CAF50));
        add("carrot", b);
    }
    return kinds;
}

// Position and angles are local: relative to `parent` when one is given, otherwise to the world.
// Only a mesh filter and a renderer are added, with no collider or body. Since the material is
// shared, changing it through one object changes the others that use it.
inline GameObject* AddMeshObject(World& world, const std::string& name, const std::shared_ptr<Mesh>& mesh,
                                 const std::shared_ptr<Material>& material, glm::vec3 position,
                                 glm::vec3 euler = glm::vec3(0.0f), Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform->SetLocalPosition(position);
    go->transform->SetLocalEulerAngles(euler);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->sharedMaterial = material;
    return go;
}

struct Scene {
    std::vector<Kind> kinds;
    Camera* camera = nullptr;
    GameObject* redBall = nullptr;  // a big red ball in plain view, for pixel checks
    std::shared_ptr<Material> floorMaterial;
    std::shared_ptr<Material> wallMaterial;
    // Holds only the grid objects; the red ball, floor, walls and boxes are not in it.
    std::vector<GameObject*> objects;  // the pile
};

// `objectCount` objects cycle through the kinds over the play area (x in [-5, 5], z in [-8, 8]).
inline Scene Build(World& world, int objectCount = 60) {
    Scene s;
    s.kinds = MakeKinds();

    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform->SetPosition({0.0f, 21.0f, -12.5f});
    // Pitched 58 degrees down from a height of 21, the view's centre line meets the floor about 21
    // / tan 58 = 13.1 further on, near z 0.6, close to the middle of the play area and the red
    // ball.
    cam->transform->SetEulerAngles({58.0f, 0.0f, 0.0f});
    s.camera = cam->AddComponent<Camera>();
    s.camera->fieldOfView = 50.0f;

    s.floorMaterial = Material::Create("floor", Rgb(0xBFE3D0));
    s.floorMaterial->glossiness = 0.1f;
    s.wallMaterial = Material::Create("wall", Rgb(0xFFFFFF));
    {
        MeshBuilder b;
        b.AddRoundedBox({11.0f, 0.4f, 17.0f}, 0.2f);
        // The slab is 0.4 thick, so its centre at y -0.2 puts the top surface exactly at y 0, the
        // level the other heights are measured from.
        GameObject* floor = AddMeshObject(world, "floor", b.Build("floor"), s.floorMaterial, {0, -0.2f, 0});
        floor->tag = "floor";
    }
    {
        MeshBuilder side, end;
        side.AddRoundedBox({0.5f, 1.0f, 17.0f}, 0.22f, {}, Rgb(0xFFF6E9));
        // The end walls are 0.5 longer than the floor is wide, so they reach the outer faces of
        // the side walls at x 5.75 and close the corners.
        end.AddRoundedBox({11.5f, 1.0f, 0.5f}, 0.22f, {}, Rgb(0xFFF6E9));
        auto sideMesh = side.Build("wall side"), endMesh = end.Build("wall end");
        AddMeshObject(world, "wall left", sideMesh, s.wallMaterial, {-5.5f, 0.3f, 0});
        AddMeshObject(world, "wall right", sideMesh, s.wallMaterial, {5.5f, 0.3f, 0});
        AddMeshObject(world, "wall near", endMesh, s.wallMaterial, {0, 0.3f, -8.5f});
        AddMeshObject(world, "wall far", endMesh, s.wallMaterial, {0, 0.3f, 8.5f});
    }

    // The row of open boxes beyond the far wall, each with its kind's picture and a counter.
    {
        MeshBuilder crate;
        const glm::vec4 c = Rgb(0xC98B5B), inner = Rgb(0xA86F45);
        // Modelled with its underside at y 0: the base is 0.15 thick and raised 0.075, the sides
        // are 1 high and raised 0.5. The box object can therefore stand at y 0.
        crate.AddBox({2.2f, 0.15f, 2.2f}, {.offset = {0, 0.075f, 0}}, inner)
            .AddRoundedBox({2.3f, 1.0f, 0.18f}, 0.06f, {.offset = {0, 0.5f, -1.06f}}, c)
            .AddRoundedBox({2.3f, 1.0f, 0.18f}, 0.06f, {.offset = {0, 0.5f, 1.06f}}, c)
            .AddRoundedBox({0.18f, 1.0f, 2.3f}, 0.06f, {.offset = {-1.06f, 0.5f, 0}}, c)
            .AddRoundedBox({0.18f, 1.0f, 2.3f}, 0.06f, {.offset = {1.06f, 0.5f, 0}}, c);
        auto crateMesh = crate.Build("box");
        auto crateMaterial = Material::Create("box");
        for (int i = 0; i < 4; ++i) {
            // Gives x = -3.9, -1.3, 1.3 and 3.9, a row centred on 0. Boxes 2.3 wide at a step of
            // 2.6 leave gaps of 0.3.
            const float x = -3.9f + 2.6f * static_cast<float>(i);
            GameObject* box =
                AddMeshObject(world, "box " + std::to_string(i), crateMesh, crateMaterial, {x, 0, 10.6f});
            const Kind& kind = s.kinds[static_cast<size_t>(i) % s.kinds.size()];
            GameObject* pic = world.CreateGameObject("picture", box->transform);
            // Just above the rim at y 1 and just in front of the near side, whose face is at z
            // -1.15, then tilted 40 degrees. The counter sits at the same height and tilt,
            // mirrored in x.
            pic->transform->SetLocalPosition({-0.45f, 1.2f, -1.2f});
            pic->transform->SetLocalEulerAngles({40.0f, 0, 0});
            pic->transform->SetLocalScale(glm::vec3(0.9f));
            pic->AddComponent<SpriteRenderer>()->sprite = Sprite::PictureOf(kind.mesh, kind.material, 128);
            GameObject* counter = world.CreateGameObject("counter", box->transform);
            counter->transform->SetLocalPosition({0.45f, 1.2f, -1.2f});
            counter->transform->SetLocalEulerAngles({40.0f, 0, 0});
            auto* text = counter->AddComponent<TextMesh>();
            text->text = std::to_string(i) + "/6";
            text->color = Rgb(0xFFFFFF);
            text->fontSize = 48;
            text->characterSize = 0.12f;
        }
    }

    // The pile: a loose grid with some jitter and turns, so every kind shows several times.
    for (int i = 0; i < objectCount; ++i) {
        const Kind& kind = s.kinds[static_cast<size_t>(i) % s.kinds.size()];
        const int cols = 7;
        // Seven columns from -4.2 to 4.2, and the sine shifts each by at most 0.3. For i = 10,
        // column 3 gives 0 and the shift is about -0.29.
        const float x =
            -4.2f + 1.4f * static_cast<float>(i % cols) + 0.3f * std::sin(static_cast<float>(i) * 1.7f);
        // A new row starts after every 7 objects, 15 rows to a layer. For i = 59, the last by
        // default, row 8 gives z = 1.0 before the jitter, so the default pile leaves the far part
        // of the floor empty.
        const float z = -6.6f + 0.95f * static_cast<float>((i / cols) % 15) +
                        0.25f * std::cos(static_cast<float>(i) * 2.3f);
        // A layer holds 7 * 15 = 105 objects; number 105 starts the next one, at y 1.25 instead of
        // 0.45.
        const float y = 0.45f + 0.8f * static_cast<float>(i / (cols * 15));
        // The remainders keep the tilt within -20 to 19 degrees about x and -15 to 14 about z,
        // while the turn about y covers the full circle.
        const glm::vec3 euler(static_cast<float>((i * 37) % 40) - 20.0f, static_cast<float>((i * 71) % 360),
                              static_cast<float>((i * 53) % 30) - 15.0f);
        s.objects.push_back(AddMeshObject(world, kind.name, kind.mesh, kind.material, {x, y, z}, euler));
    }

    // Shares mesh and material with the pile's balls, so recolouring that material recolours them
    // too. Scaled by 2.2, its radius is 0.99, which leaves its lowest point about 0.6 above the
    // floor.
    s.redBall = AddMeshObject(world, "red ball", s.kinds[0].mesh, s.kinds[0].material, {0.0f, 1.6f, 1.0f});
    s.redBall->transform->SetLocalScale(glm::vec3(2.2f));
    return s;
}

struct Hud {
    Canvas* canvas = nullptr;
    Image* bar = nullptr;       // the panel across the top
    Image* progress = nullptr;  // a horizontal fill at 60 %
    Text* level = nullptr;      // Chinese title
    Image* picture = nullptr;   // a kind's picture
};

// Both anchors are the same point, so `size` is the element's real size and does not stretch with
// the parent. With the pivot in the middle, `pos` is the offset from that anchor point to the
// element's centre.
inline RectTransform* UiRect(World& world, const std::string& name, Transform* parent, glm::vec2 anchor,
                             glm::vec2 pos, glm::vec2 size) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    // Valid because the object was created with RectTransform as its transform type.
    auto* rt = static_cast<RectTransform*>(go->transform);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(glm::vec2(0.5f));
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

// A top bar with the level title, a progress bar and a kind's picture, on a 1080 × 1920 reference canvas.
inline Hud BuildHud(World& world, const Kind& pictureKind) {
    Hud h;
    GameObject* root = world.CreateGameObject<RectTransform>("Canvas");
    h.canvas = root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.0f;
    h.canvas->UpdateLayout();
    // Anchored to the top centre: a centre 90 below the edge and a height of 180 put the bar flush
    // with the top.
    h.bar = UiRect(world, "top bar", root->transform, {0.5f, 1.0f}, {0, -90}, {1080, 180})
                ->gameObject->AddComponent<Image>();
    h.bar->color = Rgb(0x6C5CE7);
    Image* track = UiRect(world, "track", h.bar->transform, {0.5f, 0.5f}, {0, -50}, {600, 30})
                       ->gameObject->AddComponent<Image>();
    track->color = Rgb(0x4B3FB5);
    // Same rectangle as the track and created after it, so it lies over the track; at 0.6 it
    // covers 360 of the 600 units.
    h.progress = UiRect(world, "fill", h.bar->transform, {0.5f, 0.5f}, {0, -50}, {600, 30})
                     ->gameObject->AddComponent<Image>();
    h.progress->color = Rgb(0xFFD04D);
    h.progress->type = Image::Type::Filled;
    h.progress->fillMethod = Image::FillMethod::Horizontal;
    h.progress->SetFillAmount(0.6f);
    h.level = UiRect(world, "title", h.bar->transform, {0.5f, 0.5f}, {0, 25}, {700, 100})
                  ->gameObject->AddComponent<Text>();
    h.level->text = "关卡 12 <size=70%>(12/30)</size>";
    h.level->fontSize = 64;
    h.level->color = Rgb(0xFFFFFF);
    // Anchored to the bar's left edge, it spans 35 to 185 units from there. The title begins at
    // 540 - 350 = 190, so widening either makes them overlap.
    h.picture = UiRect(world, "picture", h.bar->transform, {0.0f, 0.5f}, {110, 0}, {150, 150})
                    ->gameObject->AddComponent<Image>();
    h.picture->sprite = Sprite::PictureOf(pictureKind.mesh, pictureKind.material, 128);
    h.picture->preserveAspect = true;
    return h;
}

}  // namespace demo
