// The power-ups in a real window, used with the mouse and a finger as a player uses them: SDL events in
// SDL's own queue, read back by the window. A test build, so a watched ad needs no ad.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "level/BoxScript.h"
#include "level/CatchObject.h"
#include "level/ObjScript.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Window.h"
#include "powerups/BombScript.h"
#include "powerups/HandScript.h"
#include "powerups/HelperHand.h"
#include "powerups/PowerUpManager.h"
#include "state/GameSceneTest.h"
#include "support/UiTaps.h"
#include "window/WindowGameTest.h"

namespace {
class PowerUpWindow : public WindowGameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        ASSERT_NO_FATAL_FAILURE(OpenRenderer());
        Configure({{"keyChest", "false"}, {"delayBetweenFlies", "100000"}});  // a test build
        GameMaster::level = 3;
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        HookInput();
        engine->scenes().LoadScene("Game_Invert");
        Step(2);
        level()->StartTheGame();
        for (int i = 0; i < 60 * 30 && level()->boxes.empty(); ++i) Step();
        Step(150);  // the row in place
        manager = PowerUpManager::_Instance.get();
    }

    void Click(const Button& button, bool touch) {
        const glm::vec2 at = CentreOf(button);
        Down(at, touch);
        Step();
        Up(at, touch);
        Step();
    }
    Button* Offer(const std::string& name) {
        for (const auto& p : manager->powerups)
            if (p && p->name == name) {
                p->SetActive(true);
                return p->GetComponent<Button>();
            }
        return nullptr;
    }

    // What one part adds to the frame: the pixels that change when it is hidden, their extent on screen
    // and their mean colour as drawn.
    struct Footprint {
        int pixels = 0;
        glm::ivec2 lo{INT32_MAX}, hi{INT32_MIN};
        glm::vec3 colour{0.0f};
        int width() const { return pixels ? hi.x - lo.x + 1 : 0; }
        int height() const { return pixels ? hi.y - lo.y + 1 : 0; }
    };
    Footprint FootprintOf(GameObject* part, const std::string& name) {
        const std::vector<uint8_t> with = Draw(name);
        part->SetActive(false);
        const std::vector<uint8_t> without = Draw(name + "Hidden");
        part->SetActive(true);
        Footprint f;
        const glm::ivec2 size = window->drawableSize();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4;
                int d = 0;
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(with[i + c]) - int(without[i + c])));
                if (d < 24) continue;
                ++f.pixels;
                f.lo = glm::min(f.lo, glm::ivec2(x, y));
                f.hi = glm::max(f.hi, glm::ivec2(x, y));
                f.colour += glm::vec3(with[i], with[i + 1], with[i + 2]) / 255.0f;
            }
        if (f.pixels) f.colour /= static_cast<float>(f.pixels);
        return f;
    }

    // Presses the mouse on a point of the world, carries it to a screen point in even steps and lets go.
    void MouseDrag(glm::vec3 from, glm::vec2 to, int frames = 20) {
        Camera* cam = Camera::main();
        const glm::vec2 start(cam->WorldToScreenPoint(from));
        Mouse(SDL_MOUSEBUTTONDOWN, start);
        Step();
        for (int i = 1; i <= frames; ++i) {
            Mouse(SDL_MOUSEMOTION,
                  start + (to - start) * (static_cast<float>(i) / static_cast<float>(frames)));
            Step();
        }
        Mouse(SDL_MOUSEBUTTONUP, to);
        Step();
    }
    glm::vec2 SignOf(const BoxScript& box) const {
        return glm::vec2(Camera::main()->WorldToScreenPoint(box.info->transform->position()));
    }
    Button* ActiveButton(const std::string& name) {
        for (Button* b : world().FindObjectsOfType<Button>())
            if (b->gameObject->name == name && b->gameObject->activeInHierarchy()) return b;
        return nullptr;
    }
    // One move by mouse: an object of an open box's kind, lying free, dragged onto that box's sign.
    // Returns whether the box took it.
    bool SortOneByMouse(CatchObject& catcher, bool& picked) {
        for (const auto& b : level()->boxes) {
            if (!b || b->isDone) continue;
            for (const auto& o : level()->allObjects) {
                if (!o || o->objName != b->model || !o->gameObject->CompareTag("obj")) continue;
                const int before = b->currentCount;
                Camera* cam = Camera::main();
                const glm::vec2 start(cam->WorldToScreenPoint(o->transform->position()));
                Mouse(SDL_MOUSEBUTTONDOWN, start);
                Step();
                picked = catcher.currentObj.get() != nullptr;
                const glm::vec2 to = SignOf(*b);
                for (int i = 1; i <= 20; ++i) {
                    Mouse(SDL_MOUSEMOTION, start + (to - start) * (static_cast<float>(i) / 20.0f));
                    Step();
                }
                Mouse(SDL_MOUSEBUTTONUP, to);
                Step(60);
                return b && b->currentCount > before;
            }
        }
        picked = false;
        return false;
    }

    PowerUpManager* manager = nullptr;
};

TEST_F(PowerUpWindow, TheMouseAndAFingerTakeOffersAndFlyingRewards) {
    // The magnet's offer, drawn over the play area with its countdown, taken with the mouse.
    Button* magnet = Offer("MagnetButton");
    ASSERT_NE(magnet, nullptr);
    Step(2);
    const std::vector<uint8_t> shot = Draw("MagnetOffer");
    // Between the picture and the ring: half a canvas unit a pixel in a 540 × 960 window.
    const glm::vec4 card = PixelAt(shot, CentreOf(*magnet) + glm::vec2(0, 43));
    EXPECT_GT(std::min({card.r, card.g, card.b}), 0.6f) << "the offer's light card shows";
    EXPECT_LT(std::max({card.r, card.g, card.b}) - std::min({card.r, card.g, card.b}), 0.1f);
    const size_t added = level()->addedObjects.size();
    Click(*magnet, false);
    EXPECT_FALSE(magnet->gameObject->activeSelf());
    Step(60 * 2);  // out of the pipe
    ASSERT_EQ(level()->addedObjects.size(), added + 1);
    EXPECT_EQ(level()->addedObjects.back()->objName, Models::Magnet);

    // The bomb's with a finger.
    Button* bomb = Offer("BombButton");
    Step(2);
    Click(*bomb, true);
    Step(60 * 2);
    BombScript* fizzing = world().FindObjectOfType<BombScript>();
    ASSERT_NE(fizzing, nullptr);
    // Drawn where it lies, as the dark ball it is (with a little metal, its fuse and a spark).
    const Footprint drawn = FootprintOf(fizzing->gameObject, "BombFizzing");
    EXPECT_GT(drawn.pixels, 150) << "the bomb shows";
    const glm::vec2 bombAt(Camera::main()->WorldToScreenPoint(fizzing->transform->position()));
    const int bombRow = window->drawableSize().y - 1 - static_cast<int>(bombAt.y);
    EXPECT_LE(drawn.lo.x, bombAt.x);
    EXPECT_GE(drawn.hi.x, bombAt.x);
    EXPECT_LE(drawn.lo.y, bombRow);
    EXPECT_GE(drawn.hi.y, bombRow);
    EXPECT_LT(std::max({drawn.colour.r, drawn.colour.g, drawn.colour.b}), 0.5f) << "dark";

    // A flying coin, caught by the mouse as it pops up in the middle.
    GameMaster::coin = 0;
    manager->flyCoin->SetActive(true);
    Step(60);
    Click(*manager->flyCoin->GetComponent<Button>(), false);
    EXPECT_FALSE(manager->flyCoin->activeSelf());
    EXPECT_EQ(GameMaster::coin, 200);

    // The helper hand's offer with the mouse; it comes and carries an object.
    Button* helper = Offer("HelperButton");
    Step(2);
    Click(*helper, false);
    EXPECT_TRUE(manager->helperHand->activeSelf());
    auto* helperHand = manager->helperHand->GetComponent<HelperHand>();
    for (int i = 0;
         i < 60 * 8 && !(helperHand->obj && helperHand->obj->transform->parent() == helperHand->hand.get());
         ++i)
        Step();
    ASSERT_TRUE(helperHand->obj) << "it carries an object";
    // The white glove over what it carries, large enough to see from the camera high above.
    GameObject* glove = helperHand->hand->Find("GloveMesh")->gameObject;
    const Footprint hand = FootprintOf(glove, "HelperHandCarrying");
    EXPECT_GT(hand.pixels, 400) << "the glove shows";
    EXPECT_GT(hand.colour.r, 0.7f) << "white and gold";
    EXPECT_GT(hand.colour.g, 0.6f) << "white and gold";
    const glm::vec2 carriedAt(Camera::main()->WorldToScreenPoint(helperHand->obj->transform->position()));
    EXPECT_LE(hand.lo.x, carriedAt.x);
    EXPECT_GE(hand.hi.x, carriedAt.x);
}

// The flying coin turns as a coin does about its upright axis: narrower and wider, never lower, and it
// never shrinks to a dot.
TEST_F(PowerUpWindow, TheFlyingCoinTurnsAsACoinNotShrinkingToADot) {
    manager->flyCoin->SetActive(true);
    Step(60);  // popped up
    GameObject* picture = manager->flyCoin->transform->Find("Picture")->gameObject;
    const float before = picture->transform->localEulerAngles().y;
    Step(5);
    EXPECT_NE(picture->transform->localEulerAngles().y, before) << "it turns by itself";
    std::vector<Footprint> turns;
    for (float angle : {0.0f, 40.0f, 70.0f, 85.0f}) {
        picture->transform->SetLocalEulerAngles({0, angle, 0});
        turns.push_back(FootprintOf(picture, "FlyCoinTurned" + std::to_string(static_cast<int>(angle))));
    }
    const Footprint& face = turns.front();
    ASSERT_GT(face.pixels, 1000) << "the coin shows face on";
    for (size_t i = 1; i < turns.size(); ++i) {
        EXPECT_GT(turns[i].height(), 0.85f * static_cast<float>(face.height()))
            << "turn " << i << ": as tall";
        EXPECT_LT(turns[i].width(), turns[i - 1].width()) << "turn " << i << ": narrower";
    }
    EXPECT_LT(turns.back().width(), 0.35f * static_cast<float>(face.width())) << "edge on, a sliver";
}

// A player who takes the first magnet and drops it into a box with the mouse before its tutorial would
// start: no tutorial comes, nothing is locked, and after the menu the next level plays by mouse.
TEST_F(PowerUpWindow, AMagnetDroppedBeforeItsTutorialThenTheNextLevelByMouse) {
    GameMaster::magnetTut = false;
    CatchObject* catcher = world().FindObjectOfType<CatchObject>();
    HandScript* tutorial = level()->hand.get();
    Click(*Offer("MagnetButton"), false);
    ObjScript* magnet = nullptr;
    for (int i = 0; i < 60 * 4 && !magnet; ++i) {
        Step();
        for (const auto& o : level()->addedObjects)
            if (o && o->objName == Models::Magnet) magnet = o.get();
    }
    ASSERT_NE(magnet, nullptr) << "out of the pipe";
    Step(30);  // landed in the pile; the pipe is still over the area
    BoxScript* box = nullptr;
    for (const auto& b : level()->boxes)
        if (b && !b->isDone) box = b.get();
    ASSERT_NE(box, nullptr);
    MouseDrag(magnet->transform->position(), SignOf(*box));
    Step(30);
    ASSERT_TRUE(magnet->gameObject->CompareTag("none")) << "the box took the magnet";
    Step(60 * 3);  // the pipe has left: when the tutorial would have started
    Draw("MagnetInItsBoxNoTutorial");
    EXPECT_FALSE(tutorial->gameObject->activeSelf());
    EXPECT_FALSE(GameMaster::magnetTut);

    // To the menu through the pause panel's home control, and on to the next level from the start panel.
    Click(*ActiveButton("PauseBtn"), false);
    Step(30);
    ASSERT_NE(ActiveButton("HomeButton"), nullptr);
    Click(*ActiveButton("HomeButton"), false);
    Step(60);
    ASSERT_NE(ActiveButton("PlayButton"), nullptr) << "the start panel";
    Click(*ActiveButton("PlayButton"), true);
    for (int i = 0; i < 60 * 30 && level()->boxes.empty(); ++i) Step();
    Step(150);  // the row in place
    int picks = 0, sorted = 0;
    for (int move = 0; move < 12; ++move) {
        bool picked = false;
        sorted += SortOneByMouse(*catcher, picked);
        picks += picked;
    }
    Draw("NextLevelByMouse");
    EXPECT_EQ(picks, 12) << "every touch picks";
    EXPECT_GE(sorted, 10) << "and nearly every drop lands in its box";
    EXPECT_FALSE(tutorial->gameObject->activeSelf());
}
}  // namespace
