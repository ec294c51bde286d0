// The frame list built from real scenes with no GPU: batching and instancing, the draw order of
// batches, quads and particles, the shadow casters and the light's fit, and the UI's triangles.

#include "platform/render/FrameBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/Texture.h"
#include "support/EngineTest.h"
#include "window/DemoScene.h"

namespace {

// Keeps one builder and one frame list for a whole test, so what the builder remembers between
// frames, such as rasterised texts, carries over from one Build to the next.
class FrameBuilderTest : public EngineTest {
protected:
    // Moves the builder on a frame and then refills the same list. The reference returned, and any
    // batch pointer taken from it, describes only the latest build, so take them again after each
    // call.
    const FrameList& Build(glm::ivec2 size = {540, 960}) {
        builder.NextFrame();
        builder.Build(world(), size, lighting, background, frame);
        return frame;
    }
    // The batch drawing this mesh with this material, or null.
    const MeshBatch* BatchOf(const std::shared_ptr<Mesh>& mesh, const Material* material) const {
        // Compares identity, not content. Renderers that differ only in their shadow flags get
        // separate batches, and then this gives the first of them.
        for (const MeshBatch& b : frame.batches)
            if (b.mesh == mesh && b.material == material) return &b;
        return nullptr;
    }
    Camera* AddCamera(glm::vec3 position, glm::vec3 euler, int depth = 0) {
        GameObject* go = world().CreateGameObject("cam");
        go->transform->SetPosition(position);
        go->transform->SetEulerAngles(euler);
        auto* cam = go->AddComponent<Camera>();
        cam->depth = depth;
        return cam;
    }
    SpriteRenderer* AddSprite(const std::string& name, glm::vec3 position, int order = 0) {
        GameObject* go = world().CreateGameObject(name);
        go->transform->SetPosition(position);
        auto* sr = go->AddComponent<SpriteRenderer>();
        // Sixteen bytes of 255 are 2 × 2 pixels of four channels: an opaque white picture.
        sr->sprite = Sprite::Create(std::make_shared<Texture>(2, 2, std::vector<uint8_t>(16, 255)));
        sr->sortingOrder = order;
        return sr;
    }

    FrameBuilder builder;
    FrameList frame;
    Lighting lighting;
    Background background;
};

TEST_F(FrameBuilderTest, ObjectsOfOneKindShareOneBatchWithAnInstanceEach) {
    demo::Scene scene = demo::Build(world(), 60);
    Build();
    // The pile cycles through the kinds: every kind is one batch, however many objects it has.
    for (size_t k = 0; k < scene.kinds.size(); ++k) {
        SCOPED_TRACE(scene.kinds[k].name);
        const MeshBatch* b = BatchOf(scene.kinds[k].mesh, scene.kinds[k].material.get());
        ASSERT_NE(b, nullptr);
        // Object i takes kind i modulo the number of kinds, so kind k gets (60 - k) divided by
        // that number, rounded up. With seven kinds, kind 0 would get 66 / 7 = 9 and kind 4 would
        // get 62 / 7 = 8. The red ball adds one to kind 0.
        const int expected =
            static_cast<int>((60 - k + scene.kinds.size() - 1) / scene.kinds.size()) + (k == 0);
        EXPECT_EQ(static_cast<int>(b->instanceCount), expected);  // the red ball is a ball too
    }
    // The floor, the two wall meshes and the box crates make the rest.
    EXPECT_EQ(frame.batches.size(), scene.kinds.size() + 4);
    // The pile's 60 and the red ball fill the batches counted above; the remaining nine instances
    // belong to the four other batches.
    EXPECT_EQ(frame.instances.size(), 60u + 1 + 5 + 4);

    // Each batch's instances are its own renderers' matrices, in one run of the instance list.
    std::vector<bool> covered(frame.instances.size());
    // An instance claimed by two batches fails inside the loop, and one claimed by none fails the
    // all_of after it. The bounds check is an ASSERT because the index is used straight
    // afterwards.
    for (const MeshBatch& b : frame.batches)
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
            ASSERT_LT(i, covered.size());
            EXPECT_FALSE(covered[i]);
            covered[i] = true;
        }
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](bool c) { return c; }));
    const MeshBatch* ball = BatchOf(scene.kinds[0].mesh, scene.kinds[0].material.get());
    // Compared bit for bit: the renderer's matrix must reach the instance list unchanged, and
    // exactly once.
    const glm::mat4 redBall = scene.redBall->transform->localToWorldMatrix();
    int found = 0;
    for (uint32_t i = ball->firstInstance; i < ball->firstInstance + ball->instanceCount; ++i)
        found += frame.instances[i].model == redBall;
    EXPECT_EQ(found, 1);

    // The frame's total counts a mesh's triangles once for every instance, not once for the batch.
    int triangles = 0;
    for (const MeshBatch& b : frame.batches)
        triangles += static_cast<int>(b.instanceCount * b.mesh->triangleCount());
    EXPECT_EQ(frame.triangles, triangles);
}

TEST_F(FrameBuilderTest, BatchesGrowWithKindsNotWithObjects) {
    auto kinds = demo::MakeKinds();
    AddCamera({0, 10, -10}, {45, 0, 0});
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i)
            demo::AddMeshObject(world(), "o", kinds[1].mesh, kinds[1].material,
                                {static_cast<float>(i % 10) - 5.0f, 0, static_cast<float>(i / 10)});
    };
    add(10);
    Build();
    ASSERT_EQ(frame.batches.size(), 1u);
    // The second lot starts again at i = 0, so its first ten stand exactly where the first ten do,
    // from (-5, 0, 0) on. They still count as instances of their own: 10 + 190 = 200.
    add(190);
    Build();
    ASSERT_EQ(frame.batches.size(), 1u);
    EXPECT_EQ(frame.batches[0].instanceCount, 200u);
}

TEST_F(FrameBuilderTest, WhatSplitsABatchAndWhatIsLeftOut) {
    auto kinds = demo::MakeKinds();
    const auto& mesh = kinds[0].mesh;
    const auto& shared = kinds[0].material;
    auto add = [&](const std::string& name) {
        return demo::AddMeshObject(world(), name, mesh, shared, {0, 0, 0})->GetComponent<MeshRenderer>();
    };
    add("plain");
    add("plain too");
    // Both shadow flags are part of what makes a batch, so the same mesh and material split here
    // and again on the next line.
    add("no shadow")->castShadows = false;
    add("not shadowed")->receiveShadows = false;
    // Asking for material() gives this renderer one of its own; the colour set on it must not
    // reach the shared material or the two plain objects.
    add("own colour")->material()->SetColor("_Color", glm::vec4(0, 0, 1, 1));
    // A renderer without a material is still drawn, with the one named Default, whereas the four
    // objects after it add nothing to the frame.
    add("default")->sharedMaterial = nullptr;
    add("disabled")->SetEnabled(false);
    add("inactive")->gameObject->SetActive(false);
    GameObject* noFilter = world().CreateGameObject("no filter");
    noFilter->AddComponent<MeshRenderer>()->sharedMaterial = shared;
    demo::AddMeshObject(world(), "empty mesh", std::make_shared<Mesh>("empty"), shared, {0, 0, 0});
    Build();

    // plain (2), no shadow, not shadowed, own colour, default.
    ASSERT_EQ(frame.batches.size(), 5u);
    EXPECT_EQ(frame.instances.size(), 6u);
    const MeshBatch* plain = nullptr;
    int defaults = 0;
    std::set<std::pair<bool, bool>> flags;
    for (const MeshBatch& b : frame.batches) {
        ASSERT_NE(b.material, nullptr);
        if (b.material == shared.get() && b.castShadows && b.receiveShadows) plain = &b;
        defaults += b.material->name == "Default";
        if (b.material == shared.get()) flags.insert({b.castShadows, b.receiveShadows});
    }
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->instanceCount, 2u);
    EXPECT_EQ(defaults, 1);
    // The shared material appears as (cast, receive), (no cast, receive) and (cast, no receive).
    EXPECT_EQ(flags.size(), 3u);
    // Only the batches that cast are shadow casters.
    EXPECT_EQ(frame.shadow.casters.size(), 4u);
    // Casters are indices into the batch list, so they are only valid against the frame they were
    // built with.
    for (uint32_t c : frame.shadow.casters) EXPECT_TRUE(frame.batches[c].castShadows);
}

TEST_F(FrameBuilderTest, OpaqueFirstSmallBeforeBigAndSeeThroughLast) {
    MeshBuilder small, big;
    small.AddSphere(0.2f);
    big.AddBox({10, 1, 10});
    auto smallMesh = small.Build("small"), bigMesh = big.Build("big");
    auto opaque = Material::Create("opaque");
    auto glassA = Material::Create("glass a", glm::vec4(1, 1, 1, 0.5f));
    auto glassB = Material::Create("glass b", glm::vec4(1, 1, 1, 0.5f));
    // Added in an order that matches neither rule, so the expected order cannot come from
    // creation. Blending needs the opaque surfaces behind the glass to be drawn already.
    demo::AddMeshObject(world(), "glass big", bigMesh, glassA, {});
    demo::AddMeshObject(world(), "floor", bigMesh, opaque, {});
    demo::AddMeshObject(world(), "glass small", smallMesh, glassB, {});
    demo::AddMeshObject(world(), "pebble", smallMesh, opaque, {});
    Build();
    ASSERT_EQ(frame.batches.size(), 4u);
    std::vector<std::string> order;
    for (const MeshBatch& b : frame.batches) order.push_back(b.mesh->name + " " + b.material->name);
    EXPECT_EQ(order,
              (std::vector<std::string>{"small opaque", "big opaque", "small glass b", "big glass a"}));
}

TEST_F(FrameBuilderTest, TheLightIsFittedAroundEverythingDrawn) {
    demo::Scene scene = demo::Build(world(), 60);
    Build();
    ASSERT_TRUE(frame.shadow.enabled);
    // Every corner of every drawn object's bounds lands inside the light's view.
    for (const MeshBatch& b : frame.batches)
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
            for (int c = 0; c < 8; ++c) {
                const Bounds& bounds = b.mesh->bounds();
                // The bits of c choose max or min on each axis: c = 5 is max x, min y, max z.
                const glm::vec3 corner((c & 1) ? bounds.max.x : bounds.min.x,
                                       (c & 2) ? bounds.max.y : bounds.min.y,
                                       (c & 4) ? bounds.max.z : bounds.min.z);
                const glm::vec4 clip =
                    frame.shadow.lightViewProj * frame.instances[i].model * glm::vec4(corner, 1.0f);
                // After the division by w the view spans -1 to 1 across and up. Depth is held to
                // the same limits, which a 0 to 1 depth range also meets.
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_LE(std::abs(clip[axis] / clip.w), 1.0f) << b.mesh->name << " corner " << c;
                }
            }

    lighting.shadowStrength = 0;
    Build();
    EXPECT_FALSE(frame.shadow.enabled);
    // The strength is put back first, so the next disabled result can only come from having no
    // casters left.
    lighting.shadowStrength = 0.85f;
    for (MeshRenderer* mr : world().FindObjectsOfType<MeshRenderer>()) mr->castShadows = false;
    Build();
    EXPECT_FALSE(frame.shadow.enabled);
    EXPECT_TRUE(frame.shadow.casters.empty());
}

TEST_F(FrameBuilderTest, QuadsGoByOrderThenBackToFrontForEachCamera) {
    // One camera looks along +z, the other from the far side along -z: the depths swap.
    AddCamera({0, 0, -10}, {0, 0, 0}, 0);
    // From z = 10 looking along -z, the sprite at -2 is 12 away and the one at 2 is 8 away, so -2
    // is drawn first.
    Camera* back = AddCamera({0, 0, 10}, {0, 180, 0}, 1);
    AddSprite("near", {0, 0, -2});
    AddSprite("far", {0, 0, 2});
    // At z = 5 this is the farthest from the first camera and would be drawn first by distance.
    // Its higher sorting order puts it last for both cameras.
    AddSprite("on top", {0, 0, 5}, 1);
    SpriteRenderer* off = AddSprite("off", {0, 0, 0});
    off->SetEnabled(false);
    Build();

    ASSERT_EQ(frame.quads.size(), 3u);
    ASSERT_EQ(frame.cameras.size(), 2u);
    auto depths = [&](const CameraPass& pass) {
        std::vector<float> z;
        // Quads are stored once and each camera has its own run of indices into them, so the
        // lookup goes through quadOrder rather than straight into the quads.
        for (uint32_t i = 0; i < pass.quadCount; ++i)
            z.push_back(frame.quads[frame.quadOrder[pass.firstQuad + i]].position.z);
        return z;
    };
    EXPECT_EQ(depths(frame.cameras[0]), (std::vector<float>{2, -2, 5}));
    EXPECT_EQ(depths(frame.cameras[1]), (std::vector<float>{-2, 2, 5}));
    EXPECT_EQ(frame.cameras[1].eye, back->transform->position());

    // The cameras go by depth, not by the order they were made in.
    back->depth = -1;
    Build();
    EXPECT_EQ(frame.cameras[0].eye, back->transform->position());
    // Building also writes the target's size into the cameras; 540 by 960 is the fixture's
    // default.
    EXPECT_EQ(back->pixelWidth, 540);
    EXPECT_EQ(back->pixelHeight, 960);
}

TEST_F(FrameBuilderTest, SpriteQuadsKeepTheirSizeFlipsAndColour) {
    AddCamera({0, 0, -10}, {0, 0, 0});
    SpriteRenderer* sr = AddSprite("s", {1, 2, 3});
    sr->sprite =
        Sprite::Create(std::make_shared<Texture>(200, 100, std::vector<uint8_t>(200 * 100 * 4, 255)), 100.0f);
    // At 100 pixels per unit the sprite is 2 × 1 units. A pivot at the left and top puts its lower
    // left corner at (-0 × 2, -1 × 1), so the rectangle is (0, -1) with size (2, 1).
    sr->sprite->pivot = {0.0f, 1.0f};
    sr->flipX = true;
    sr->color = glm::vec4(1, 0, 0, 0.5f);
    Build();
    ASSERT_EQ(frame.quads.size(), 1u);
    const SpriteQuad& q = frame.quads[0];
    EXPECT_EQ(q.texture, sr->sprite->texture.get());
    EXPECT_EQ(q.rect, glm::vec4(0, -1, 2, 1));
    // The flip lives in the texture coordinates alone: u starts at 1 and runs by -1, while the
    // rectangle and the matrix stay as they were.
    EXPECT_EQ(q.uvRect, glm::vec4(1, 0, -1, 1));
    EXPECT_EQ(q.color, sr->color);
    EXPECT_EQ(q.model, sr->transform->localToWorldMatrix());
    ASSERT_EQ(frame.textures.size(), 1u);
    // The quad holds a plain pointer, while the frame's texture list holds the shared one that
    // owns the texture.
    EXPECT_EQ(frame.textures[0], sr->sprite->texture);
}

TEST_F(FrameBuilderTest, MeshPicturesNotMadeYetAreAskedForAndDrawnOnceMade) {
    auto kinds = demo::MakeKinds();
    AddCamera({0, 0, -10}, {0, 0, 0});
    SpriteRenderer* sr = AddSprite("picture", {0, 0, 0});
    sr->sprite = Sprite::PictureOf(kinds[2].mesh, kinds[2].material, 64);
    demo::Hud hud = demo::BuildHud(world(), kinds[4]);
    Build();
    EXPECT_TRUE(frame.quads.empty());
    // World sprites and UI images ask through the same list. A picture waiting for its texture
    // gives no quad in the meantime.
    EXPECT_EQ(frame.pictures, (std::vector<Sprite*>{sr->sprite.get(), hud.picture->sprite.get()}));

    // What a backend does with them.
    for (Sprite* s : frame.pictures) s->texture = std::make_shared<Texture>(s->pictureSize, s->pictureSize);
    Build();
    EXPECT_TRUE(frame.pictures.empty());
    // One quad, not two: the HUD's picture is drawn by the UI and never joins the world's quads.
    ASSERT_EQ(frame.quads.size(), 1u);
    EXPECT_EQ(frame.quads[0].texture, sr->sprite->texture.get());
}

TEST_F(FrameBuilderTest, ParticlesOfEverySystemBackToFrontForEachCamera) {
    AddCamera({0, 0, -10}, {0, 0, 0}, 0);
    AddCamera({0, 0, 10}, {0, 180, 0}, 1);
    auto emitter = [&](glm::vec3 at, glm::vec4 color, int n) {
        GameObject* fx = world().CreateGameObject("fx");
        fx->transform->SetPosition(at);
        auto* ps = fx->AddComponent<ParticleSystem>();
        // With no speed and no radius every particle stays at its emitter's position, and with no
        // rate only Emit makes any, so depths and counts are exact.
        ps->startSpeed = 0;
        ps->startSize = 0.5f;
        ps->startLifetime = 10;
        ps->radius = 0;
        ps->rateOverTime = 0;
        ps->startColor = color;
        ps->Emit(n);
        return ps;
    };
    emitter({0, 0, 3}, glm::vec4(1, 0, 0, 1), 2);
    emitter({0, 0, -3}, glm::vec4(0, 0, 1, 1), 3);
    emitter({0, 0, 0}, glm::vec4(0, 1, 0, 0), 4);  // see-through: nothing to draw
    Build();
    EXPECT_EQ(frame.particleCount, 5);
    ASSERT_EQ(frame.cameras.size(), 2u);
    auto depths = [&](const CameraPass& pass) {
        std::vector<float> z;
        // Unlike quads, particles are read directly from each camera's own run, already sorted,
        // with no index list between.
        for (uint32_t i = 0; i < pass.particleCount; ++i)
            z.push_back(frame.particles[pass.firstParticle + i].center.z);
        return z;
    };
    // The sort crosses systems: from z = -10 the two at 3 are 13 away and come before the three at
    // -3, which are 7 away. The other camera sees the reverse.
    EXPECT_EQ(depths(frame.cameras[0]), (std::vector<float>{3, 3, -3, -3, -3}));
    EXPECT_EQ(depths(frame.cameras[1]), (std::vector<float>{-3, -3, -3, 3, 3}));
}

TEST_F(FrameBuilderTest, TextMeshesBecomeQuadsOfTheirRasterisedText) {
    // Without a font there is no rasterised text to measure, so the test is skipped rather than
    // failed.
    if (!TextRasterizer::Shared().available()) GTEST_SKIP() << "no font";
    demo::Build(world(), 0);
    Build();
    // The four boxes' counters.
    ASSERT_EQ(frame.texts.size(), 4u);
    std::set<std::string> texts;
    for (const TextDraw& t : frame.texts) {
        EXPECT_FALSE(t.ui);
        // For world text the index points into the quads; for UI text it is a first vertex
        // instead.
        ASSERT_LT(t.index, frame.quads.size());
        EXPECT_EQ(frame.quads[t.index].texture, t.texture);
        // characterSize 0.12 world units per 10 pixels of glyph.
        EXPECT_FLOAT_EQ(frame.quads[t.index].rect.z, static_cast<float>(t.texture->width()) * 0.012f);
        // The rectangle's z is its width: 0.12 / 10 = 0.012 units per pixel, so a texture 100
        // pixels wide would span 1.2 units.
        texts.insert(std::string(t.text));
    }
    EXPECT_EQ(texts, (std::set<std::string>{"0/6", "1/6", "2/6", "3/6"}));
    // Kept while drawn, made once.
    const size_t kept = builder.keptTexts();
    const Texture* first = frame.texts[0].texture;
    Build();
    // The same address after a second build shows that the texture was reused, not rasterised
    // again.
    EXPECT_EQ(frame.texts[0].texture, first);
    EXPECT_EQ(builder.keptTexts(), kept);
    // Let go once not drawn for a while.
    for (TextMesh* t : world().FindObjectsOfType<TextMesh>()) t->text.clear();
    // Each Build also advances the builder's frame, which is what ages unused texts. The exact
    // limit is not tested, only that 200 frames are past it.
    for (int i = 0; i < 200; ++i) Build();
    EXPECT_EQ(builder.keptTexts(), 0u);
}

// The UI without a camera: canvas units are laid out onto the screen's pixels.
class UiFrameTest : public FrameBuilderTest {
protected:
    // The screen box a command's triangles cover.
    static glm::vec4 Box(const FrameList& f, const UiDrawCmd& cmd) {
        // The limits start inside out so that the first vertex sets both. A command with no
        // vertices would give back a box whose low corner is above its high one.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (uint32_t i = cmd.firstVertex; i < cmd.firstVertex + cmd.vertexCount; ++i) {
            lo = glm::min(lo, f.ui.vertices[i].pos);
            hi = glm::max(hi, f.ui.vertices[i].pos);
        }
        // The result is low corner then high corner, so z and w are positions, not a width and
        // height as in a sprite quad's rectangle.
        return {lo, hi};
    }
};

TEST_F(UiFrameTest, ImagesAreTrianglesOnTheScreenGroupedByTexture) {
    auto kinds = demo::MakeKinds();
    demo::Hud hud = demo::BuildHud(world(), kinds[4]);
    hud.picture->sprite->texture = std::make_shared<Texture>(128, 128);  // as if photographed
    // With no title there is no text texture to split the plain elements, and the counts below do
    // not depend on a font.
    hud.level->text.clear();
    Build();
    ASSERT_TRUE(frame.ui.active);
    EXPECT_EQ(frame.ui.screen, glm::vec2(540, 960));
    // Bar, track and fill are plain colour: one command; the picture another.
    ASSERT_EQ(frame.ui.commands.size(), 2u);
    const UiDrawCmd& plain = frame.ui.commands[0];
    EXPECT_EQ(plain.texture, nullptr);
    EXPECT_EQ(plain.vertexCount, 3u * 6u);
    // 540 px on a 1080 reference: the 180-unit bar is the top 90 pixels, full width.
    const glm::vec4 bar = Box(frame, plain);
    // The scale is 540 / 1080 = 0.5, so 180 units become 90 pixels. Since y grows upwards, the bar
    // runs from 960 - 90 = 870 to 960.
    EXPECT_NEAR(bar.x, 0, 0.01);
    EXPECT_NEAR(bar.z, 540, 0.01);
    EXPECT_NEAR(bar.y, 870, 0.01);
    EXPECT_NEAR(bar.w, 960, 0.01);
    // The fill's two triangles reach 60 % across its 300-pixel track (x 120..420).
    float fillRight = 0;
    // Six vertices each, in drawing order: the bar has 0 to 5, the track 6 to 11 and the fill 12
    // to 17. Its right edge should be 120 + 180 = 300.
    for (uint32_t i = 12; i < 18; ++i) fillRight = std::max(fillRight, frame.ui.vertices[i].pos.x);
    EXPECT_NEAR(fillRight, 120 + 0.6f * 300, 0.01);
    EXPECT_EQ(frame.ui.vertices[12].color, demo::Rgb(0xFFD04D));
    // The picture keeps its shape inside its 75-pixel square.
    const UiDrawCmd& picture = frame.ui.commands[1];
    EXPECT_EQ(picture.texture, hud.picture->sprite->texture.get());
    const glm::vec4 box = Box(frame, picture);
    EXPECT_NEAR(box.z - box.x, 75, 0.01);
    EXPECT_NEAR(box.w - box.y, 75, 0.01);

    // A see-through element draws nothing.
    hud.bar->color.a = 0;
    Build();
    // The bar's six vertices are gone, which leaves the 12 of the track and the fill.
    EXPECT_EQ(frame.ui.commands[0].vertexCount, 3u * 4u);
}

TEST_F(UiFrameTest, TextIsATextureQuadInItsRectangleAndSplitsTheCommands) {
    if (!TextRasterizer::Shared().available()) GTEST_SKIP() << "no font";
    auto kinds = demo::MakeKinds();
    demo::Hud hud = demo::BuildHud(world(), kinds[4]);
    // Switched off so that its texture adds no command of its own to the count.
    hud.picture->SetEnabled(false);
    // An image after the title: plain colour again, so a third command.
    Image* after = demo::UiRect(world(), "after", hud.bar->transform, {0.5f, 0.5f}, {0, 0}, {10, 10})
                       ->gameObject->AddComponent<Image>();
    after->color = glm::vec4(1);
    Build();
    ASSERT_EQ(frame.texts.size(), 1u);
    const TextDraw& title = frame.texts[0];
    EXPECT_TRUE(title.ui);
    EXPECT_EQ(title.text, hud.level->text);
    // Elements must keep their drawing order, so the plain ones before and after the title cannot
    // be merged across it: plain, title, plain.
    ASSERT_EQ(frame.ui.commands.size(), 3u);
    EXPECT_EQ(frame.ui.commands[1].texture, title.texture);
    EXPECT_EQ(frame.ui.commands[1].firstVertex, title.index);
    EXPECT_EQ(frame.ui.commands[1].vertexCount, 6u);
    EXPECT_EQ(frame.ui.commands[2].texture, nullptr);
    // As big as its image in whole pixels, centred in the title's rectangle (350 × 50 px around 270, 927.5).
    const glm::vec4 box = Box(frame, frame.ui.commands[1]);
    EXPECT_FLOAT_EQ(box.z - box.x, static_cast<float>(title.texture->width()));
    EXPECT_FLOAT_EQ(box.w - box.y, static_cast<float>(title.texture->height()));
    // A left edge on a whole pixel, with the size equal to the texture's, lets each texel fall on
    // one screen pixel instead of being blurred across two.
    EXPECT_FLOAT_EQ(box.x, std::round(box.x));
    // One pixel of slack for that rounding: a text 101 wide would ideally start at 219.5 and has
    // to move by half a pixel.
    EXPECT_NEAR((box.x + box.z) / 2, 270, 1);
    EXPECT_NEAR((box.y + box.w) / 2, 927.5, 1);
    EXPECT_LE(box.z - box.x, 350);
}

// A sliced image: its borders at their own size in the corners, the middle stretched; borders wider than
// the rectangle shrink together; a shading from above darkens the lower half toward the bottom edge.
TEST_F(UiFrameTest, SlicedImagesKeepTheirBordersAndShadeAcrossTheRectangle) {
    auto kinds = demo::MakeKinds();
    demo::Hud hud = demo::BuildHud(world(), kinds[4]);
    hud.picture->SetEnabled(false);
    hud.level->text.clear();
    // 300 × 200 units on the 1080-unit reference are 150 × 100 pixels around the bar's middle (270, 915).
    RectTransform* rect = demo::UiRect(world(), "card", hud.bar->transform, {0.5f, 0.5f}, {0, 0}, {300, 200});
    Image* card = rect->gameObject->AddComponent<Image>();
    card->type = Image::Type::Sliced;
    card->color = glm::vec4(0.5f, 1.0f, 1.0f, 1.0f);
    auto sprite = Sprite::Create(std::make_shared<Texture>(40, 40), 1.0f);  // one texture pixel a unit
    sprite->border = {10, 10, 10, 10};
    card->sprite = sprite;

    struct Case {
        const char* name;
        glm::vec2 size;
        float shading;
        std::vector<float> xs, ys;  // the corners' screen positions, each once
        size_t cells;
    };
    const Case cases[] = {
        {"corners 5 px", {300, 200}, 0, {195, 200, 340, 345}, {865, 870, 960, 965}, 9},
        // 20 units of border in 12: each shrinks to 6 units, 3 pixels, and the middle row is gone.
        {"too thin", {300, 12}, 0, {195, 200, 340, 345}, {912, 915, 918}, 6},
        {"shaded", {300, 200}, 0.08f, {195, 200, 340, 345}, {865, 870, 915, 960, 965}, 12},
    };
    for (const Case& c : cases) {
        rect->SetSizeDelta(c.size);
        sprite->shading = c.shading;
        Build();
        const UiDrawCmd* drawn = nullptr;
        for (const UiDrawCmd& cmd : frame.ui.commands)
            if (cmd.texture == sprite->texture.get()) drawn = &cmd;
        ASSERT_NE(drawn, nullptr) << c.name;
        EXPECT_EQ(drawn->vertexCount, c.cells * 6) << c.name;
        std::set<float> xs, ys;
        for (uint32_t i = drawn->firstVertex; i < drawn->firstVertex + drawn->vertexCount; ++i) {
            const UiVertex& v = frame.ui.vertices[i];
            xs.insert(std::round(v.pos.x * 100) / 100);
            ys.insert(std::round(v.pos.y * 100) / 100);
            // Across, the borders are a quarter of the texture each; their edge is 5 pixels in.
            if (std::abs(v.pos.x - 200) < 0.01f) {
                EXPECT_NEAR(v.uv.x, 0.25f, 1e-4f) << c.name;
            }
            if (std::abs(v.pos.x - 340) < 0.01f) {
                EXPECT_NEAR(v.uv.x, 0.75f, 1e-4f) << c.name;
            }
            // Brightness 1 + shading · (height − 0.5), at most 1: 0.96 at the bottom edge, 1 from half up.
            const float height = (v.pos.y - 865) / 100;
            const float light = c.shading > 0 ? std::min(1.0f, 1.0f + c.shading * (height - 0.5f)) : 1.0f;
            if (c.size.y == 200) {
                EXPECT_NEAR(v.color.r, 0.5f * light, 1e-4f) << c.name << " at " << v.pos.y;
                EXPECT_NEAR(v.color.g, light, 1e-4f) << c.name << " at " << v.pos.y;
                EXPECT_EQ(v.color.a, 1.0f);
            }
        }
        EXPECT_EQ(std::vector<float>(xs.begin(), xs.end()), c.xs) << c.name;
        EXPECT_EQ(std::vector<float>(ys.begin(), ys.end()), c.ys) << c.name;
    }

    // Not sliced, the same sprite is one picture over the rectangle.
    card->type = Image::Type::Simple;
    Build();
    for (const UiDrawCmd& cmd : frame.ui.commands)
        if (cmd.texture == sprite->texture.get()) {
            EXPECT_EQ(cmd.vertexCount, 6u);
        }
}

TEST_F(UiFrameTest, NoCanvasNoUiPass) {
    demo::Build(world(), 3);
    Build();
    // The demo scene has world text but no canvas, so its counters alone must not switch the UI
    // pass on.
    EXPECT_FALSE(frame.ui.active);
    EXPECT_TRUE(frame.ui.commands.empty());
}

}  // namespace
