#pragma once

#include <algorithm>
// The real game scene with its authored level content, headless, with a configuration, an ad manager
// that counts what it is asked for and a particle manager whose floating text can be read.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/GameScenes.h"
#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "services/ABTest_Script.h"
#include "services/AdvertisementManager.h"
#include "services/ParticleManager.h"
#include "state/GameController.h"
#include "state/StateTest.h"

class LevelSceneTest : public StateTest {
protected:
    // Level 1 starts itself on load; any other level waits on the start panel.
    void LoadGame(int startLevel, std::vector<DictionaryElements> config = {}, uint64_t seed = 7) {
        Random::InitState(seed);
        GameMaster::level = startLevel;
        Input::Attach(*engine);
        world().BeginBuild();
        GameObject* services = world().CreateGameObject("Services");
        services->dontDestroyOnLoad = true;
        auto* ab = services->AddComponent<ABTest_Script>();
        // The level timers need their lengths, or a timed level would end the moment its timer shows;
        // the flying rewards their delay, or one would follow another without a pause.
        for (const char* key : {"bonusTime", "findOneTime", "delayBetweenFlies"}) {
            const bool given = std::any_of(config.begin(), config.end(),
                                           [&](const DictionaryElements& e) { return e.key == key; });
            if (!given) config.push_back({key, "30"});
        }
        ab->androidElements = std::move(config);
        GameObject* particles = world().CreateGameObject("Particles");
        particles->dontDestroyOnLoad = true;
        auto* pm = particles->AddComponent<ParticleManager>();
        GameObject* holder = world().CreateGameObject("FloatingText", particles->transform);
        holder->dontDestroyOnLoad = true;
        pm->textHolder = holder;
        pm->textParticle = holder->AddComponent<Text>();
        world().EndBuild();
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadScene("Game_Invert");
        Frames(2);
        // The game scene brings its advertising manager.
        ads = AdvertisementManager::_Instance.get();
    }

    LevelController* level() { return LevelController::_Instance.get(); }
    GameController* controller() { return GameController::_Instance.get(); }
    std::string floatingText() {
        auto* pm = ParticleManager::_Instance.get();
        return pm && pm->textParticle ? pm->textParticle->text : "";
    }

    // Runs frames of `dt` until `done` holds or `limit` seconds of game time pass; returns the time taken.
    double RunUntil(const std::function<bool()>& done, double limit, float dt = 1.0f / 60.0f) {
        double t = 0;
        while (!done() && t < limit) {
            Frames(1, dt);
            t += dt;
        }
        return t;
    }

    // Pours a level through its start call and waits until its first batch of boxes stands.
    void PourUntilBoxes(double limit = 30) {
        RunUntil([&] { return !level()->boxes.empty() || !level()->isGameStarted; }, limit);
    }

    // Kinds of the boxes on screen with their wanted counts, in the row's order.
    std::vector<int> BoxCounts() {
        std::vector<int> out;
        for (auto& b : level()->boxes)
            if (b) out.push_back(b->maxCount);
        return out;
    }

    AdvertisementManager* ads = nullptr;
};
