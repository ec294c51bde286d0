// A tap on a key lying in the real play area collects it, and the key that flies to the key icons is
// seen all the way by the main camera.
#include <gtest/gtest.h>

#include <string>

#include "BoxRowScene.h"
#include "platform/core/World.h"
#include "platform/render/MeshFilter.h"

namespace {

class KeyTap : public BoxRowScene {
protected:
    GameObject* FlyingKey() {
        for (MeshFilter* f : world().FindObjectsOfType<MeshFilter>())
            if (f->gameObject->name == "FlyingKey") return f->gameObject;
        return nullptr;
    }
};

TEST_F(KeyTap, TheCollectedKeyFliesWhereTheCameraSeesIt) {
    GameMaster::keyCount = 0;
    ObjScript* key = Spawn(level()->keyTemplate, {2, 1, 1});
    Seconds(0.5);
    Press(ScreenOf(key->transform->position()));  // the touch collects it at once
    EXPECT_FALSE(catcher->currentObj) << "a key is never carried";
    Release();
    EXPECT_EQ(GameMaster::keyCount, 1);
    ASSERT_NE(FlyingKey(), nullptr) << "a key flies";
    const glm::vec2 screen(static_cast<float>(cam->pixelWidth), static_cast<float>(cam->pixelHeight));
    int frames = 0, large = 0;
    for (GameObject* flying = FlyingKey(); flying; flying = FlyingKey(), ++frames) {
        const glm::vec3 p = cam->WorldToScreenPoint(flying->transform->position());
        const std::string when = "after " + std::to_string(frames) + " frames";
        EXPECT_GT(p.z, cam->nearClipPlane) << when;
        EXPECT_GE(p.x, 0) << when;
        EXPECT_LE(p.x, screen.x) << when;
        EXPECT_GE(p.y, 0) << when;
        EXPECT_LE(p.y, screen.y) << when;
        // How big it shows: its length of about one unit at its scale, seen from where it is.
        const float size = cam->WorldToScreenPoint(flying->transform->position() +
                                                   glm::vec3(flying->transform->lossyScale().x, 0, 0))
                               .x -
                           p.x;
        if (size > screen.x * 0.1f) ++large;
        Frames(1);
        ASSERT_LT(frames, 600);
    }
    EXPECT_GT(large, frames / 3) << "it shows large for much of its flight, not as a speck";
}

}  // namespace
