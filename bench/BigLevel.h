#pragma once
// The main level the frame benchmarks play: level 6 resumed with its objects (169, the most a level
// holds, unless told), saves in a folder under /tmp, and the bot at work once the first batch of four
// boxes stands in its row. A benchmark may ask for more objects than a level holds: GameMaster reads
// its save back held to the playable range, so the count is set again once it has (PastTheClamp).

#include <filesystem>
#include <string>

#include "app/bot/AutoplayBot.h"
#include "content/GameScenes.h"
#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "platform/core/SceneManager.h"
#include "platform/files/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "state/GameMaster.h"

namespace big_level {
constexpr int kObjects = 169;

// The level saves as it goes; `folder` under /tmp keeps that out of the player's own. After the engine is
// made, which starts the random engine afresh.
inline std::filesystem::path Prepare(const char* folder, int objects = kObjects) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(data);
    DataFolder::SetPath(data.string());
    GameMaster::RestoreStartValues();
    Random::InitState(3);
    GameMaster::level = 6;
    GameMaster::levelObjCount = objects;  // a level in progress keeps its count
    return data;
}

// After GameMaster has read its save, which holds a level to the objects a player's level can have:
// the benchmark's own count again, before the game scene builds the level from it.
inline void PastTheClamp(int objects) {
    GameMaster::levelObjCount = objects;
}

// The game scene with its GameMaster, and the bot deciding each frame's input before the frame reads it.
inline void Load(Engine& engine, AutoplayBot& bot) {
    engine.world().CreateGameObject("GameMaster")->AddComponent<GameMaster>();
    content::RegisterGameScenes(engine.scenes());
    engine.scenes().LoadScene("Game_Invert");
    engine.SetInputHook([&bot] {
        bot.Tick();
        Input::BeginFrame();
    });
}

// Starts the level and plays frames with `frame()` until the first batch stands in the row.
template <class Frame>
LevelController* Start(Engine& engine, Frame frame) {
    LevelController* lc = LevelController::_Instance.get();
    lc->StartTheGame();
    for (int i = 0; i < 60 * 60; ++i) {
        frame();
        if (lc->boxes.size() == 4 && !engine.tweens().IsTweening(lc->boxes[0]->transform) &&
            !engine.tweens().IsTweening(lc->boxes[3]->transform))
            break;
    }
    return lc;
}
}  // namespace big_level
