#pragma once
// The power-ups as the game scene builds them (offer buttons, flying coin and key, helper hand, bomb),
// on a canvas with a window manager, around a bare level controller with a floor, a pipe's spawn point
// and an object holder; with a configuration, an ad manager (a test build: rewards at once, an ad always
// ready) and a game controller. No pour, no boxes unless a test makes them.

#include <string>
#include <vector>

#include "content/PowerUpContent.h"
#include "content/UiKit.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "powerups/FlyingObject.h"
#include "powerups/HelperHand.h"
#include "powerups/PowerUpManager.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"
#include "services/AdvertisementManager.h"
#include "state/GameController.h"
#include "state/StateTest.h"

class PowerUpFixture : public StateTest {
protected:
    PowerUpFixture() { Build({{"delayBetweenFlies", "20"}}); }

    // A new player on a new engine with this configuration, for tables that build the scene per case.
    void FreshEngineFor(std::vector<DictionaryElements> config) {
        FreshStart();
        Build(std::move(config));
    }

    void Build(std::vector<DictionaryElements> config) {
        GameMaster::level = 2;  // level 1 would start itself and never offers anything
        Random::InitState(5);
        // Taps reach the buttons through the pointer routing, as in the game.
        engine->SetInputHook([] {
            Input::BeginFrame();
            EventSystem::ProcessInput();
        });
        World& w = world();
        w.BeginBuild();
        abTest = w.CreateGameObject("ABTest")->AddComponent<ABTest_Script>();
        abTest->androidElements = std::move(config);
        ads = w.CreateGameObject("AdvertisementManager")->AddComponent<AdvertisementManager>();
        controller = w.CreateGameObject("GameController")->AddComponent<GameController>();

        GameObject* floor = w.CreateGameObject("Floor");
        floor->tag = "floor";
        floor->transform->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
        lc = w.CreateGameObject("LevelController")->AddComponent<LevelController>();
        lc->objHolder = w.CreateGameObject("ObjHolder")->transform;
        lc->spawnPoint = w.CreateGameObject("SpawnPoint")->transform;
        lc->spawnPoint->SetPosition({0, 4, 0});

        GameObject* canvas = w.CreateGameObject<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>()->SetScreenSize(1080, 1920);
        windows = canvas->AddComponent<WindowManager>();
        windows->staticPanel = content::UiLayer(w, "StaticPanel", canvas->transform, true);
        windows->dynamicPanel = content::UiLayer(w, "DynamicPanel", canvas->transform, true);
        windows->pausePanel = content::UiLayer(w, "PausePanel", canvas->transform, false);
        parts = content::BuildPowerUps(w, *windows, MagnetTemplate());
        w.EndBuild();
        manager = parts.manager;
        // The test build's start fills the keys; tests choose their own.
        GameMaster::keyCount = 0;
        Frames(1);
    }

    // A plain sortable magnet, so these tests need no catalogue.
    static Template MagnetTemplate() {
        return Template("Magnet", [](World& w, Transform* parent) {
            GameObject* go = w.CreateGameObject("Magnet", parent);
            go->AddComponent<SphereCollider>()->radius = 0.5f;
            go->AddComponent<Rigidbody>();
            go->AddComponent<ObjScript>()->objName = Models::Magnet;
            return go;
        });
    }

    // Puts the level in play, as a level start does.
    void StartLevel() { lc->isGameStarted = true; }

    GameObject* Offer(size_t i) const { return manager->powerups[i].get(); }
    int OffersShown() const {
        int n = 0;
        for (const auto& p : manager->powerups)
            if (p && p->activeSelf()) ++n;
        return n;
    }
    bool FlyerShown() const { return manager->flyCoin->activeSelf() || manager->flyKey->activeSelf(); }

    // Taps a button through the pointer, as a player's finger or mouse would, and lets the tap land.
    void Tap(Button* button) {
        const auto corners = button->gameObject->GetComponent<Graphic>()->ScreenCorners();
        const glm::vec2 at = (corners[0] + corners[2]) * 0.5f;
        ScriptedInput::PointerDown(at);
        Frames(1);
        ScriptedInput::PointerUp(at);
        Frames(1);
    }

    ABTest_Script* abTest = nullptr;
    AdvertisementManager* ads = nullptr;
    GameController* controller = nullptr;
    LevelController* lc = nullptr;
    WindowManager* windows = nullptr;
    PowerUpManager* manager = nullptr;
    content::PowerUpParts parts;
};
