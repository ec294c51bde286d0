#pragma once
// The real game scene played by the autoplay bot through scripted input only, from a chosen level;
// the bot's report lines are kept.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/AutoplayBot.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/ui/EventSystem.h"
#include "state/GameSceneTest.h"

class BotSceneTest : public GameSceneTest {
protected:
    // Loads the game at `startLevel` with the bot deciding each frame's input, as the binary's
    // --autoplay does, buttons hearing the same pointer. A level past the first waits on the start panel.
    // With `findOneSeed` the bot takes find-one levels as the binary's bot does.
    void LoadWithBot(int startLevel, uint64_t seed, std::optional<uint64_t> findOneSeed = std::nullopt) {
        Random::InitState(seed);
        GameMaster::level = startLevel;
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadScene("Game_Invert");
        bot = std::make_unique<AutoplayBot>([this](const std::string& line) { lines.push_back(line); },
                                            findOneSeed);
        engine->SetInputHook([this] {
            bot->Tick();
            Input::BeginFrame();
            EventSystem::ProcessInput();
        });
        Frames(2);
    }
    // The hook calls the bot: it goes first.
    void TearDown() override {
        if (engine) engine->SetInputHook(nullptr);
    }

    std::unique_ptr<AutoplayBot> bot;
    std::vector<std::string> lines;
};
