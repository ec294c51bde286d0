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
#include "platform/ui/Text.h"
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

namespace {
// The button of that name, shown or not.
Button* Named(World& world, const std::string& name) {
    for (Button* b : world.FindObjectsOfType<Button>(true))
        if (b->gameObject->name == name) return b;
    return nullptr;
}
struct ScreenBox {
    glm::vec2 low, high;
};
ScreenBox BoxOf(const Button& button) {
    const auto corners = button.gameObject->GetComponent<Graphic>()->ScreenCorners();
    ScreenBox box{corners[0], corners[0]};
    for (const glm::vec2& c : corners) {
        box.low = glm::min(box.low, c);
        box.high = glm::max(box.high, c);
    }
    return box;
}
bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.low.x < b.high.x && b.low.x < a.high.x && a.low.y < b.high.y && b.low.y < a.high.y;
}
}  // namespace

// A quick second tap on a button the ad has just covered lands on the card, never on its download bar.
TEST_F(AdOverlayTest, TheDownloadBarIsClearOfTheButtonsThatAskForAnAd) {
    Button* bar = Named(world(), "AdBarButton");
    ASSERT_NE(bar, nullptr);
    const ScreenBox barBox = BoxOf(*bar);
    for (const char* name : {"TripleButton", "CollectButton", "ClaimButton", "RVKeyButton",
                             "MoreSecondsButton", "NoThanksButton"}) {
        Button* button = Named(world(), name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(Overlap(barBox, BoxOf(*button))) << name;
    }
}

// A flying reward drifts over the pile: a press on it that moves is a drag of what lies under it, and only a
// tap takes the reward.
TEST_F(AdOverlayTest, AFlyingRewardTakesATapButNotADragThatStartsOnIt) {
    AdvertisementManager* ads = AdvertisementManager::_Instance.get();
    ASSERT_TRUE(RunUntil([&] { return ads->rewardedLoaded(); }));
    ads->CheckConnection();
    Button* coin = Named(world(), "FlyCoin");
    ASSERT_NE(coin, nullptr);
    coin->gameObject->SetActive(true);
    Frames(90);  // popped up and standing
    coin->gameObject->transform->SetLocalScale(glm::vec3(1));
    const glm::vec2 at = CentreOf(*coin);
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject(at)) << "a press on it reaches the play area too";
    const float far = 0.05f * static_cast<float>(screen.size().y);
    EventSystem::Process(at, true, false);
    Frames(1);
    EventSystem::Process(at + glm::vec2(0, far), false, false);
    Frames(1);
    EventSystem::Process(at + glm::vec2(0, 2 * far), false, true);
    Frames(2);
    EXPECT_FALSE(sdk->Screen().showing()) << "a drag opens no ad";
    EXPECT_TRUE(coin->gameObject->activeSelf());
    // Back at the start a drag still is a drag.
    EventSystem::Process(at, true, false);
    EventSystem::Process(at + glm::vec2(far, 0), false, false);
    EventSystem::Process(at, false, true);
    Frames(2);
    EXPECT_FALSE(sdk->Screen().showing()) << "a drag that came back is still a drag";
    EXPECT_TRUE(ads->pendingMode().empty());
    EventSystem::Process(at, true, false);
    Frames(1);
    EventSystem::Process(at + glm::vec2(2, 1), false, true);
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().showing(); })) << "a tap takes the reward";
    EXPECT_EQ(ads->pendingMode(), "fly_coin");
}

// An offer pressed with no ad to show is answered by a short notice over the game, in the player's language.
TEST_F(AdOverlayTest, AnOfferWithNoAdToShowIsAnsweredByANotice) {
    AdvertisementManager* ads = AdvertisementManager::_Instance.get();
    ASSERT_TRUE(ads->noVideoToast);
    ads->isReady = false;
    ads->ShowReward("bomb");
    Frames(1);
    EXPECT_TRUE(ads->noVideoToast->activeInHierarchy());
    EXPECT_EQ(ads->noVideoText->text, "No video right now");
    const auto corners = ads->noVideoText->ScreenCorners();
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject((corners[0] + corners[2]) * 0.5f))
        << "the notice lets taps through to the game";
    Draw("no-video");
    for (int i = 0; i < 200 && ads->noVideoToast->activeSelf(); ++i) Frames(1);
    EXPECT_FALSE(ads->noVideoToast->activeSelf());
}
