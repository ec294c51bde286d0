// The autoplay bot taps the keys that lie in the area, as a player does, through scripted input only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BotSceneTest.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace {

using BotKeyTap = BotSceneTest;

TEST_F(BotKeyTap, TheBotCollectsAKeyLyingInTheArea) {
    GameMaster::keyCount = 0;
    Configure({{"keyChest", "false"}})->isInTest = false;  // the pour brings no key of its own
    LoadWithBot(2, 4);
    level()->StartTheGame();
    Seconds(12);  // poured, boxes in, the bot at work
    ASSERT_FALSE(level()->boxes.empty());
    GameObject* key = level()->keyTemplate.Instantiate(level()->objHolder.get());
    key->transform->SetPosition({3, 1, 2});
    level()->addedObjects.emplace_back(key->GetComponent<ObjScript>());
    const Ref<GameObject> keyRef(key);
    const double start = Time::timeAsDouble;
    while (keyRef && Time::timeAsDouble - start < 30) Frames(10);
    EXPECT_FALSE(keyRef) << "the key is still there";
    EXPECT_EQ(GameMaster::keyCount, 1);
}

}  // namespace
