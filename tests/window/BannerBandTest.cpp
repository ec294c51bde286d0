// The game in a 540 x 960 window with the express banner along its bottom: the game is laid out above
// the banner, so an object that rolled against the near wall is drawn above the banner, not under it,
// and a press of the mouse where it is seen lifts it. Disliked, the banner leaves the whole window to
// the game again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "content/PlayArea.h"
#include "level/CatchObject.h"
#include "level/ObjScript.h"
#include "platform/android/AdSdk.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "state/GameSceneTest.h"
#include "window/OffscreenWindow.h"

namespace {

class BannerBand : public GameSceneTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.Open(540, 960));
        screen.window->FeedInput();
        AdSdkSettings settings;
        settings.latency = 0.1;
        sdk = &AdSdk::Install(*engine, settings);
        Configure({{"keyChest", "false"}})->isInTest = false;
        GameMaster::level = 2;
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        engine->SetInputHook([this] {
            sdk->DeliverDue(Time::unscaledTimeAsDouble);
            Input::BeginFrame();
            EventSystem::ProcessInput();
        });
        engine->scenes().LoadScene("Game_Invert");
        Step(2);
        windows()->CloseStartPanel();
        level()->isGameStarted = true;
        for (int i = 0; i < 600 && sdk->Screen().banner == 0; ++i) Step();
        ASSERT_NE(sdk->Screen().banner, 0) << "the banner never came";
        Step(2);
    }
    void TearDown() override {
        engine->SetInputHook(nullptr);
        screen.Close();
    }

    // One frame of the window run: the window's events, the screen's size, the game's frame, drawn.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(screen.window->PollEvents());
            const glm::ivec2 size = screen.size();
            for (Camera* c : world().FindObjectsOfType<Camera>(true)) c->SetScreenSize(size.x, size.y);
            Input::SetScreenSize(size.x, size.y);
            const glm::ivec2 units = screen.window->windowSize();
            SdlInput::SetWindowSize(units.x, units.y);
            engine->Frame(1.0f / 60.0f);
        }
    }

    void Mouse(Uint32 type, glm::vec2 at) {
        const glm::vec2 px(screen.size()), units(screen.window->windowSize());
        SDL_Event e = MouseEvent(type, {at.x * units.x / px.x, (px.y - at.y) * units.y / px.y});
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // The banner's top edge as the overlay draws it, in screen pixels from the bottom.
    float BannerTop() {
        for (Canvas* c : Canvas::Roots())
            for (Graphic* g : c->Graphics())
                if (g->gameObject->name == "AdBanner") {
                    const auto q = g->ScreenCorners();
                    return std::max({q[0].y, q[1].y, q[2].y, q[3].y});
                }
        return 0;
    }

    // The lowest point of the object's drawn box on the screen.
    static float LowestOnScreen(const ObjScript& obj) {
        float lowest = 1e9f;
        for (const MeshFilter* mf : obj.gameObject->GetComponentsInChildren<MeshFilter>()) {
            if (!mf->sharedMesh) continue;
            const Bounds& b = mf->sharedMesh->bounds();
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 corner = mf->transform->TransformPoint(
                    {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z});
                lowest = std::min(lowest, Camera::main()->WorldToScreenPoint(corner).y);
            }
        }
        return lowest;
    }

    OffscreenWindow screen;
    AdSdk* sdk = nullptr;
};

TEST_F(BannerBand, AnObjectAgainstTheNearWallIsSeenAboveTheBannerAndTakesAPress) {
    const float bannerTop = BannerTop();
    ASSERT_GT(bannerTop, 40) << "a banner of about 84 px at this size";
    EXPECT_NEAR(Camera::main()->pixelHeight, 960 - bannerTop, 1.0f);

    // Against the near wall, in the middle of it, where a throw that bounces back ends up.
    const Template& kind = level()->objTemplates.front();
    GameObject* go = kind.Instantiate(level()->objHolder.get());
    go->transform->SetPosition({0, 0.8f, -content::kAreaHalfDepth + 0.9f});
    auto* obj = go->GetComponent<ObjScript>();
    Step(3);
    ASSERT_LT(obj->transform->position().z, -content::kAreaHalfDepth + 1.5f)
        << "it lies against the near wall";
    EXPECT_GT(LowestOnScreen(*obj), bannerTop) << "every part of it is drawn above the banner";

    // Drawn where the camera sees it, and not in the banner's yellow.
    const glm::vec2 at(Camera::main()->WorldToScreenPoint(obj->transform->position()));
    const std::vector<uint8_t> frame = screen.Draw(world());
    const glm::vec4 seen = PixelAt(frame, screen.size(), at);
    EXPECT_FALSE(seen.r > 0.9f && seen.g > 0.75f && seen.b < 0.45f) << "the banner covers it";
    const glm::vec4 band = PixelAt(frame, screen.size(), {100, bannerTop * 0.5f});
    EXPECT_TRUE(band.r > 0.9f && band.g > 0.75f && band.b < 0.45f) << "the banner shows below it";

    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Step();
    EXPECT_EQ(world().FindObjectOfType<CatchObject>()->currentObj.get(), go) << "the press lifts it";
    Mouse(SDL_MOUSEBUTTONUP, at);
    Step(10);

    // Disliked, the banner goes and the game takes the whole window again.
    sdk->DislikeBanner(0);
    Step(3);
    EXPECT_EQ(sdk->Screen().banner, 0);
    EXPECT_EQ(Camera::main()->pixelHeight, 960);
}

}  // namespace
