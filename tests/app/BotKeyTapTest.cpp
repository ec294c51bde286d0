// The autoplay bot taps the keys that lie in the area, as a player does, through scripted input only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "state/GameSceneTest.h"

namespace {

class BotKeyTap : public GameSceneTest {};

TEST_F(BotKeyTap, TheBotCollectsAKeyLyingInTheArea) {
    Random::InitState(4);
    GameMaster::level = 2;
    GameMaster::keyCount = 0;
    Configure({{"keyChest", "false"}})->isInTest = false;  // the pour brings no key of its own
    StartGameMaster();
    content::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene("Game_Invert");
    std::vector<std::string> lines;
    AutoplayBot bot([&](const std::string& line) { lines.push_back(line); });
    engine->SetInputHook([&] {
        bot.Tick();
        Input::BeginFrame();
    });
    Frames(2);
    level()->StartTheGame();
    Seconds(12);  // poured, boxes in, the bot at work
    ASSERT_FALSE(level()->boxes.empty());
    GameObject* key = level()->keyTemplate.Instantiate(level()->objHolder.get());
    key->transform->SetPosition({3, 1, 2});
    level()->addedObjects.emplace_back(key->GetComponent<ObjScript>());
    const Ref<GameObject> keyRef(key);
    const double start = Time::timeAsDouble;
    while (keyRef && Time::timeAsDouble - start < 30) Frames(10);
    engine->SetInputHook(nullptr);
    EXPECT_FALSE(keyRef) << "the key is still there";
    EXPECT_EQ(GameMaster::keyCount, 1);
}

}  // namespace
