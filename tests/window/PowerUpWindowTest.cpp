// The power-ups in a real window, used with the mouse and a finger as a player uses them: SDL events in
// SDL's own queue, read back by the window. A test build, so a watched ad needs no ad.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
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
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "powerups/BombScript.h"
#include "powerups/PowerUpManager.h"
#include "state/GameSceneTest.h"
#include "support/UiTaps.h"
#include "window/OffscreenWindow.h"

namespace {
class PowerUpWindow : public GameSceneTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 0);
        std::string error;
        window = Window::Create({.width = 540, .height = 960, .vsync = false}, error);
        ASSERT_TRUE(window) << error;
        window->SetEventHook([](const SDL_Event& e) { SdlInput::HandleEvent(e); });
        Configure({{"keyChest", "false"}, {"delayBetweenFlies", "100000"}});  // a test build
        GameMaster::level = 3;
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        Input::Reset();
        engine->SetInputHook([] {
            Input::BeginFrame();
            EventSystem::ProcessInput();
        });
        engine->scenes().LoadScene("Game_Invert");
        Step(2);
        level()->StartTheGame();
        for (int i = 0; i < 60 * 30 && level()->boxes.empty(); ++i) Step();
        Step(150);  // the row in place
        manager = PowerUpManager::_Instance.get();
    }
    void TearDown() override {
        engine->SetInputHook(nullptr);
        Input::Reset();
        renderer.reset();  // GL objects go before their context
        window.reset();
    }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(window->PollEvents());
            const glm::ivec2 size = window->drawableSize();
            for (Camera* c : world().FindObjectsOfType<Camera>()) c->SetScreenSize(size.x, size.y);
            Input::SetScreenSize(size.x, size.y);
            const glm::ivec2 units = window->windowSize();
            SdlInput::SetWindowSize(units.x, units.y);
            engine->Frame(1.0f / 60.0f);
        }
    }
    // Screen pixels (y up) to the window's units (y down).
    glm::vec2 ToWindow(glm::vec2 screen) const {
        const glm::vec2 px(window->drawableSize()), units(window->windowSize());
        return {screen.x * units.x / px.x, (px.y - screen.y) * units.y / px.y};
    }
    void Push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Mouse(Uint32 type, glm::vec2 screen) {
        SDL_Event e = MouseEvent(type, ToWindow(screen));
        Push(e);
    }
    void Finger(Uint32 type, glm::vec2 screen) {
        const glm::vec2 w = ToWindow(screen), units(window->windowSize());
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = w.x / units.x;
        e.tfinger.y = w.y / units.y;
        e.tfinger.pressure = 1;
        Push(e);
    }
    void Click(const Button& button, bool touch) {
        const glm::vec2 at = CentreOf(button);
        touch ? Finger(SDL_FINGERDOWN, at) : Mouse(SDL_MOUSEBUTTONDOWN, at);
        Step();
        touch ? Finger(SDL_FINGERUP, at) : Mouse(SDL_MOUSEBUTTONUP, at);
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
    std::vector<uint8_t> Draw(const std::string& name) {
        if (!renderer) {
            renderer = std::make_unique<Renderer>();
            std::string error;
            EXPECT_TRUE(renderer->Init(error)) << error;
        }
        return DrawFrame(*renderer, world(), window->drawableSize(), name);
    }
    glm::vec4 PixelAt(const std::vector<uint8_t>& rgba, glm::vec2 screen) const {
        return ::PixelAt(rgba, window->drawableSize(), screen);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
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
    EXPECT_NE(world().FindObjectOfType<BombScript>(), nullptr);
    Draw("BombFizzing");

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
    Step(60 * 3);
    Draw("HelperHandCarrying");
}
}  // namespace
