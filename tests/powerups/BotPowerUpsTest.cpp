// The autoplay bot in a test build of the real game: it takes the power-ups offered to it and taps the
// flying rewards, through scripted input only, and still finishes the level.
//
// The whole run of the binary over ten levels takes about a minute; it is tried only when asked:
// QUORVEL_LONG_BOT=1 test_powerups --gtest_filter='*TenLevels*'
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/BotSceneTest.h"
#include "app/bot/AutoplayBot.h"
#include "level/BoxScript.h"
#include "level/CatchObject.h"
#include "level/ObjScript.h"
#include "platform/android/AdSdk.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "powerups/BombScript.h"
#include "powerups/HelperHand.h"
#include "powerups/PowerUpManager.h"
#include "state/GameSceneTest.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

class BotPowerUps : public BotSceneTest {
protected:
    // Level 4 with this configuration, the bot at the controls, the level started.
    ABTest_Script* StartWithBot(std::vector<DictionaryElements> config) {
        ABTest_Script* ab = Configure(std::move(config));
        LoadWithBot(4, 4);
        level()->StartTheGame();
        return ab;
    }
    std::string All() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
};

TEST_F(BotPowerUps, TakesEachOfferedPowerUpTapsFlyingRewardsAndFinishesTheLevel) {
    // A test build: rewards come without an ad, and one is always ready. Flying rewards come often.
    StartWithBot({{"delayBetweenFlies", "6"}, {"keyChest", "false"}});
    PowerUpManager* manager = PowerUpManager::_Instance.get();
    ASSERT_NE(manager, nullptr);

    // Each offer in turn, as the offer clock would bring it: the magnet, the bomb, the helper hand.
    auto offer = [&](const char* name) {
        for (const auto& p : manager->powerups)
            if (p && p->name == name) p->SetActive(true);
    };
    // What each grant did in the level, not only what the bot said.
    Ref<ObjScript> magnet;
    Ref<BoxScript> magnetBox;  // the box the magnet went into
    bool pulled = false;
    std::vector<std::pair<Ref<ObjScript>, glm::vec3>> beforeBlast;
    int thrown = -1;  // objects the blast moved
    bool bombSeen = false;
    Ref<ObjScript> held;
    CatchObject* catcher = world().FindObjectOfType<CatchObject>();
    double letGoAt = -1;
    bool helperSorted = false;
    auto* helper = manager->helperHand->GetComponent<HelperHand>();
    const double start = Time::timeAsDouble;
    struct Step {
        double at;
        const char* button;
        bool done = false;
    };
    Step steps[] = {{16, "MagnetButton"}, {36, "BombButton"}, {52, "HelperButton"}};
    while (Count(lines, "main level 4 ") == 0 && Time::timeAsDouble - start < 400) {
        Frames(5);
        for (Step& s : steps)
            if (!s.done && Time::timeAsDouble - start >= s.at && level()->isGameStarted) {
                offer(s.button);
                s.done = true;
            }
        for (const auto& o : level()->addedObjects)
            if (o && o->objName == Models::Magnet) magnet = o;
        if (magnet && !magnetBox && magnet->gameObject->CompareTag("none") && magnet->transform->parent()) {
            magnetBox = magnet->transform->parent()->gameObject->GetComponent<BoxScript>();
        }
        // Pulled: on its way into the magnet's box, kinematic, not yet taken.
        if (magnetBox)
            for (const auto& o : level()->allObjects)
                if (o && o->transform->parent() == magnetBox->transform && o->gameObject->CompareTag("obj") &&
                    o->gameObject->GetComponent<Rigidbody>()->isKinematic)
                    pulled = true;
        if (world().FindObjectOfType<BombScript>()) {
            bombSeen = true;
            beforeBlast.clear();
            for (const auto& o : level()->allObjects)
                if (o) beforeBlast.emplace_back(o, o->transform->position());
        } else if (bombSeen && thrown < 0) {
            thrown = 0;
            for (const auto& [o, at] : beforeBlast)
                thrown += o && glm::distance(o->transform->position(), at) > 0.5f;
        }
        // The helper's own move: what it let go of is in a box within a couple of seconds.
        if (helper->obj && helper->obj->transform->parent() == helper->hand.get()) {
            held = helper->obj;
            letGoAt = -1;
        } else if (held && letGoAt < 0) {
            letGoAt = Time::timeAsDouble;
        }
        // One the bot's own finger took is not the helper's.
        if (held && catcher->currentObj.get() == held->gameObject) held = nullptr;
        if (held && letGoAt >= 0) {
            Transform* parent = held->transform->parent();
            if (held->gameObject->CompareTag("none") && parent &&
                parent->gameObject->GetComponent<BoxScript>())
                helperSorted = true;
            if (helperSorted || Time::timeAsDouble - letGoAt > 2.5) held = nullptr;
        }
    }
    engine->SetInputHook(nullptr);
    const std::string all = All();
    EXPECT_EQ(Count(lines, "power-up magnet in main level 4 at "), 1) << all;
    EXPECT_EQ(Count(lines, "power-up bomb in main level 4 at "), 1) << all;
    EXPECT_EQ(Count(lines, "power-up helper hand in main level 4 at "), 1) << all;
    EXPECT_GE(Count(lines, "flying reward fly_coin in main level 4 at "), 1) << all;
    EXPECT_EQ(Count(lines, "main level 4 objects "), 1) << "the level ended:\n" << all;
    EXPECT_TRUE(magnet.identity()) << "the magnet came out of the pipe";
    ASSERT_TRUE(magnetBox.identity()) << "the bot dropped the magnet into a box";
    EXPECT_TRUE(pulled) << "the magnet pulled its box's kind in";
    EXPECT_GT(thrown, 10) << "the bomb went off and threw the pile";
    EXPECT_TRUE(helperSorted) << "the helper moved an object into a box";
}

// Not a test build and no ad to be had: the bot's taps get nothing, and it says so, once a tap, with no
// line of a grant.
TEST_F(BotPowerUps, SaysSoWhenATapGotNothing) {
    StartWithBot({{"delayBetweenFlies", "100000"}, {"keyChest", "false"}})->isInTest = false;
    ASSERT_EQ(AdSdk::Current(), nullptr) << "no advertising SDK here: no ad is ever ready";
    Seconds(20);
    PowerUpManager* manager = PowerUpManager::_Instance.get();
    manager->flyCoin->SetActive(true);
    Seconds(12);
    engine->SetInputHook(nullptr);
    const std::string all = All();
    EXPECT_EQ(Count(lines, "tap got nothing: flying reward fly_coin in main level 4 at "), 1) << all;
    EXPECT_EQ(Count(lines, "flying reward fly_coin in "), 0) << all;
}

// Each offer and flying reward of the real level screen is the topmost control where it shows, so a
// finger or the mouse on it taps it and not what lies around or behind it.
TEST_F(BotPowerUps, InTheLevelScreenEveryOfferAndFlyingRewardTakesItsOwnTap) {
    LoadGameScene(0, 4);
    level()->StartTheGame();
    Frames(2);
    PowerUpManager* manager = PowerUpManager::_Instance.get();
    std::vector<GameObject*> controls;
    for (const auto& p : manager->powerups) controls.push_back(p.get());
    controls.push_back(manager->flyCoin.get());
    controls.push_back(manager->flyKey.get());
    ASSERT_EQ(controls.size(), 5u);
    for (GameObject* go : controls) {
        go->SetActive(true);
        Seconds(1.5);  // a flying reward has popped up
        const auto corners = go->GetComponent<Graphic>()->ScreenCorners();
        const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
        const auto hits = EventSystem::RaycastAll(centre);
        ASSERT_FALSE(hits.empty()) << go->name;
        EXPECT_EQ(EventSystem::ButtonFor(hits.front()), go->GetComponent<Button>()) << go->name;
        go->SetActive(false);
    }
}

// quorvel --headless --fast --autoplay --test-build --levels 10 --seed 4: ten levels of a test build, where a
// reward needs no ad, are enough for the bot to take a magnet, a bomb and the helper hand and to tap a flying
// reward, each at least once.
TEST(BotPowerUpsBinary, TenLevelsOfATestBuildUseEveryPowerUpAndAFlyingReward) {
    if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    if (!std::getenv("QUORVEL_LONG_BOT")) GTEST_SKIP() << "set QUORVEL_LONG_BOT=1 for this minute-long run";
    TempDir data;
    const QuorvelRun run = QuorvelRun::Of(
        "--headless --fast --autoplay --test-build --levels 10 --seed 4 --data-dir '" + data.path() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = QuorvelRun::Lines(run.out);
    const std::string& all = run.out;
    int levels = 0;
    for (const auto& l : lines)
        levels += l.find(" level ") != std::string::npos && l.find(" objects ") != std::string::npos;
    EXPECT_EQ(levels, 10) << all;
    EXPECT_GE(Count(lines, "power-up magnet "), 1) << all;
    EXPECT_GE(Count(lines, "power-up bomb "), 1) << all;
    EXPECT_GE(Count(lines, "power-up helper hand "), 1) << all;
    EXPECT_GE(Count(lines, "flying reward "), 1) << all;
}
}  // namespace
