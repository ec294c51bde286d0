// When the shadow map must be drawn again, judged on frame lists built from a real scene: a resting
// pile keeps its map; anything that changes what the light sees draws it again.

#include "platform/render/detail/ShadowCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/FrameBuilder.h"
#include "support/EngineTest.h"
#include "window/DemoScene.h"

namespace {

class ShadowCacheTest : public EngineTest {
public:
    void SetUp() override { scene = demo::Build(world(), 30); }
    bool Changed() {
        builder.NextFrame();
        builder.Build(world(), {540, 960}, lighting, Background{}, frame);
        EXPECT_TRUE(frame.shadow.enabled);
        return cache.Changed(frame);
    }

    demo::Scene scene;
    FrameBuilder builder;
    FrameList frame;
    Lighting lighting;
    render::detail::ShadowCache cache;
};

TEST_F(ShadowCacheTest, ARestingSceneKeepsItsMap) {
    EXPECT_TRUE(Changed());  // nothing drawn yet
    EXPECT_FALSE(Changed());
    EXPECT_FALSE(Changed());
    cache.Forget();
    EXPECT_TRUE(Changed());
}

TEST_F(ShadowCacheTest, WhatTheLightSeesChangingDrawsItAgain) {
    struct Case {
        std::string what;
        std::function<void(ShadowCacheTest&)> change;
    };
    const Case cases[] = {
        {"an object turns",
         [](ShadowCacheTest& t) {
             t.scene.objects[3]->transform->SetLocalEulerAngles({0, 1, 0});
         }},
        {"an object moves within the scene's bounds",
         [](ShadowCacheTest& t) {
             t.scene.objects[3]->transform->SetLocalPosition({0.5f, 0.45f, 0.5f});
         }},
        {"an object is gone", [](ShadowCacheTest& t) { t.scene.objects[5]->SetActive(false); }},
        {"an object stops casting",
         [](ShadowCacheTest& t) { t.scene.objects[7]->GetComponent<MeshRenderer>()->castShadows = false; }},
        {"the light turns", [](ShadowCacheTest& t) { t.lighting.direction.x += 0.1f; }},
        {"a casting mesh is edited in place",
         [](ShadowCacheTest& t) {
             // Same bounds, so the light's fit stays: only the mesh's version tells.
             Mesh& m = *t.scene.kinds[2].mesh;
             m.vertices[0].normal = -m.vertices[0].normal;
             m.MarkChanged();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Changed();
        ASSERT_FALSE(Changed());
        c.change(*this);
        EXPECT_TRUE(Changed());
        EXPECT_FALSE(Changed());
    }
}

TEST_F(ShadowCacheTest, AnotherMeshAtTheSamePlacesIsAnotherShadow) {
    Changed();
    // Same place, same count, other shape: the pile's cubes become balls.
    for (GameObject* o : scene.objects)
        if (o->name == "cube") o->GetComponent<MeshFilter>()->sharedMesh = scene.kinds[0].mesh;
    EXPECT_TRUE(Changed());
}

}  // namespace
