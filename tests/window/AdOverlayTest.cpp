// The advertising SDK's overlay over the real game scene, drawn: the ad card covers the game with its
// countdown and skip control, the close control comes at the end, and the banner runs along the bottom.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/android/AdSdk.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "services/AdvertisementManager.h"
#include "state/GameSceneTest.h"
#include "support/UiTaps.h"
#include "window/OffscreenWindow.h"

namespace {
struct Pixel {
    int r, g, b;
};

// Draws the game scene with the ad SDK installed and judges the pictures by single pixels and by
// how much is dark. The sampled points are fixed, so they depend on the window's size and the
// card's layout.
class AdOverlayTest : public GameSceneTest {
protected:
    void SetUp() override {
        // The window opens first because FitCameras needs its size, and the SDK is installed
        // before the scene loads so that it is in place when the scene's objects start.
        ASSERT_TRUE(screen.Open());
        AdSdkSettings settings;
        settings.latency = 0.1;
        settings.duration = 2;
        sdk = &AdSdk::Install(*engine, settings);
        // Due SDK events are handed over from the input hook on unscaled time, so the game's time
        // scale does not stretch the latency or the ad's length.
        engine->SetInputHook([this] { sdk->DeliverDue(Time::unscaledTimeAsDouble); });
        LoadGameScene(0, 2);
        FitCameras();
    }
    void TearDown() override {
        screen.Close();
        // The engine belongs to the base class and would otherwise outlive this class's members,
        // which its input hook reaches through `this`.
        engine.reset();
    }

    void FitCameras() {
        for (Camera* c : world().FindObjectsOfType<Camera>())
            c->SetScreenSize(screen.size().x, screen.size().y);
    }
    std::vector<uint8_t> Draw(const std::string& name) { return screen.Draw(world(), "ad-" + name); }
    Pixel At(const std::vector<uint8_t>& rgba, int x, int yFromTop) const {
        // Four bytes a pixel, rows from the top: in a picture 100 wide, x = 3 and y = 2 start at
        // byte 812. Nothing checks the range, so points must lie inside the window.
        const size_t i =
            (static_cast<size_t>(yFromTop) * static_cast<size_t>(screen.size().x) + static_cast<size_t>(x)) *
            4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Share of the picture's pixels that are the cover's near-black.
    double DarkShare(const std::vector<uint8_t>& rgba) const {
        const glm::ivec2 size = screen.size();
        int dark = 0, all = 0;
        // Every fourth pixel both ways is enough for a share, and is a sixteenth of the work.
        for (int y = 0; y < size.y; y += 4)
            for (int x = 0; x < size.x; x += 4, ++all) {
                const Pixel p = At(rgba, x, y);
                dark += p.r < 40 && p.g < 40 && p.b < 50;
            }
        return static_cast<double>(dark) / all;
    }
    bool Shown(const char* name) {
        for (Button* b : world().FindObjectsOfType<Button>())
            if (b->gameObject->name == name) return true;
        return false;
    }
    bool RunUntil(const std::function<bool()>& done) {
        // Gives up after 600 frames, ten seconds at the default step. The condition is asked once
        // more at the end, so it must have no side effects.
        for (int i = 0; i < 600 && !done(); ++i) Frames(1);
        return done();
    }

    OffscreenWindow screen;
    AdSdk* sdk = nullptr;
};
}  // namespace

TEST_F(AdOverlayTest, ARewardedAdCoversTheGameUntilItsCloseControlTakesItAway) {
    AdvertisementManager* ads = AdvertisementManager::_Instance.get();
    // Both are awaited because the first picture needs the banner and the next step needs a loaded
    // ad.
    ASSERT_TRUE(RunUntil([&] { return ads->rewardedLoaded() && sdk->Screen().banner != 0; }));
    const std::vector<uint8_t> menu = Draw("banner");
    // The banner's yellow along the bottom edge, the start panel above it.
    const Pixel banner = At(menu, 100, 950);
    // Yellow means strong red and green with weak blue.
    EXPECT_GT(banner.r, 200);
    EXPECT_GT(banner.g, 170);
    EXPECT_LT(banner.b, 120);
    EXPECT_LT(DarkShare(menu), 0.3);

    ads->CheckConnection();
    ads->ShowReward("bomb");
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().showing(); }));
    // RunUntil stops as soon as the SDK's state changes; one more frame lets the overlay follow
    // before the picture is taken.
    Frames(1);
    const std::vector<uint8_t> playing = Draw("playing");
    EXPECT_GT(DarkShare(playing), 0.2) << "the cover hides the game around the card";
    // The card in the middle is light, its picture blue.
    const Pixel card = At(playing, 60, 620);
    EXPECT_GT(card.r, 220);
    const Pixel picture = At(playing, 150, 300);
    EXPECT_GT(picture.b, picture.r + 60);
    EXPECT_TRUE(Shown("AdSkipButton"));
    EXPECT_FALSE(Shown("AdCloseButton"));

    // The ad lasts two seconds, well within RunUntil's ten. Skip and close controls must swap,
    // never show together.
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    Frames(1);
    Draw("closable");
    EXPECT_TRUE(Shown("AdCloseButton"));
    EXPECT_FALSE(Shown("AdSkipButton"));

    // The player's tap on the close control, through the pointer routing.
    Button* close = nullptr;
    for (Button* b : world().FindObjectsOfType<Button>())
        if (b->gameObject->name == "AdCloseButton") close = b;
    ASSERT_NE(close, nullptr);
    const glm::vec2 at = CentreOf(*close);
    // Press and release fall in separate frames at the same point, as in a real tap. The release
    // is followed by a wait on the outcome, not by a fixed number of frames.
    EventSystem::Process(at, true, false);
    Frames(1);
    EventSystem::Process(at, false, true);
    // Waits for the time scale as well as the ad, so the last picture shows the game after its
    // speed has settled at 2.
    ASSERT_TRUE(RunUntil([&] { return !sdk->Screen().showing() && Time::timeScale == 2.0f; }));
    Frames(1);
    EXPECT_LT(DarkShare(Draw("closed")), 0.3);
}

TEST_F(AdOverlayTest, AnAdAskedForOnTheGiftStandCoversTheStand) {
    AdvertisementManager* ads = AdvertisementManager::_Instance.get();
    // The view is switched by hand, without playing up to the gift stand. The cameras are then
    // fitted again so that the stand's camera gets the window's size too.
    controller()->mainCamera->SetActive(false);
    controller()->standCamera->SetActive(true);
    FitCameras();
    ASSERT_TRUE(RunUntil([&] { return ads->rewardedLoaded(); }));
    ads->CheckConnection();
    ads->ShowReward("gift");
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().showing(); }));
    Frames(1);
    const std::vector<uint8_t> image = Draw("stand");
    EXPECT_GT(DarkShare(image), 0.2);
    // The same point as in the other test: the card sits in the same place whichever camera draws
    // the scene.
    EXPECT_GT(At(image, 60, 620).r, 220) << "the card";
}
