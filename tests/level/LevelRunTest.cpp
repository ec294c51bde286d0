// A level's run in the real game scene with real physics: the pour, the boxes in batches, the row, the
// in-level ads and the periodic save.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "LevelSceneTest.h"
#include "level/FruitBoxScript.h"
#include "level/JeweleryBoxScript.h"
#include "powerups/HandScript.h"
#include "screens/WindowManager.h"

namespace {
// A key would land in `addedObjects` and raise the poured total by one, so levels whose counts
// must be exact switch it off.
const std::vector<DictionaryElements> kNoKeys = {{"keyChest", "false"}};

// Everything spawned so far. The objects the boxes will ask for are in `allObjects`; keys and the
// other objects of a find-one level are in `addedObjects`.
int Poured(const LevelController& lc) {
    return static_cast<int>(lc.allObjects.size() + lc.addedObjects.size());
}
}  // namespace

using LevelRun = LevelSceneTest;

// Nothing here starts the level: level 1 starts itself on loading. The loop then notes the game
// time of each event, and the checks compare the gaps between them.
TEST_F(LevelRun, TheFirstLevelPoursSixObjectsThenBringsTheBoxesAndTheHand) {
    LoadGame(1, kNoKeys);
    LevelController* lc = level();
    ASSERT_TRUE(lc->isGameStarted);
    // Frames of 5 ms; the times are game time, which runs at the game's time scale.
    const float dt = 0.005f * Time::timeScale;
    const double start = Time::timeAsDouble;
    double t = 0;
    std::vector<double> spawnTimes;
    double pipeLeaves = -1, boxesIn = -1, handOn = -1;
    int last = 0;
    // The expected end is at about 4 + 5 x 0.02 + 1 + 2 + 2 = 9.1 s, so 16 s is reached only if a
    // step never comes.
    while (t < 16 && handOn < 0) {
        Frames(1, 0.005f);
        t = Time::timeAsDouble - start;
        const int poured = Poured(*lc);
        for (; last < poured; ++last) spawnTimes.push_back(t);
        // The count of six keeps any movement of the pipe before or during the pour from passing
        // for its leaving.
        if (pipeLeaves < 0 && poured == 6 && std::abs(lc->pipe->transform->localPosition().y) > 1e-4f)
            pipeLeaves = t;
        if (boxesIn < 0 && !lc->boxes.empty()) boxesIn = t;
        if (handOn < 0 && lc->hand && lc->hand->gameObject->activeSelf()) handOn = t;
    }
    ASSERT_EQ(spawnTimes.size(), 6u);
    EXPECT_NEAR(spawnTimes[0], 4.0, 0.03);
    for (size_t i = 1; i < spawnTimes.size(); ++i)
        EXPECT_NEAR(spawnTimes[i] - spawnTimes[i - 1], 0.02, dt + 1e-4);
    EXPECT_EQ(lc->allObjects.size(), 6u);
    EXPECT_EQ(lc->objCounts.size(), 2u);
    int total = 0;
    for (const auto& [kind, n] : lc->objCounts) total += n;  // the boxes have promised them all by now
    EXPECT_EQ(total, 0);
    int wanted = 0;
    for (auto& b : lc->boxes) wanted += b->maxCount;
    EXPECT_EQ(wanted, 6);
    ASSERT_GT(pipeLeaves, 0);
    EXPECT_NEAR(pipeLeaves - spawnTimes.back(), 1.0, 0.03);
    EXPECT_NEAR(boxesIn - pipeLeaves, 2.0, 0.03);
    EXPECT_NEAR(handOn - boxesIn, 2.0, 0.03);
    EXPECT_FALSE(lc->pipe->activeSelf());
}

TEST_F(LevelRun, BoxesTakeAtMostTenAndABatchStopsWhenTheKindsRunOut) {
    LoadGame(2);
    LevelController* lc = level();
    // Replacing the counts makes the split independent of any pour: 23 of one kind must give 10,
    // 10 and 3.
    lc->objCounts = {{Models::Donut_01, 23}};
    lc->CreateBoxes(0);
    const float dt = 0.005f * Time::timeScale;  // game time per frame
    const double start = Time::timeAsDouble;
    double t = 0, laidOut = -1, third = -1;
    while (t < 2 && laidOut < 0) {
        Frames(1, 0.005f);
        t = Time::timeAsDouble - start;
        if (third < 0 && lc->boxes.size() == 3) third = t;
        // GetIn hides the sign before the box slides: that marks the layout.
        if (!lc->boxes.empty() && lc->boxes[0]->info->transform->localScale().x == 0) laidOut = t;
    }
    EXPECT_EQ(BoxCounts(), (std::vector<int>{10, 10, 3}));
    // With 0.25 s between boxes the third comes after two waits.
    EXPECT_NEAR(third, 0.5, dt + 1e-4);
    // Both times were noted on the same frame, so they are equal. One more wait would put 0.25 s
    // between them.
    EXPECT_NEAR(laidOut, third, 1e-6) << "no 0.25 s wait after the last kind ran out";
    EXPECT_EQ(lc->objCountOf(Models::Donut_01), 0);
    for (auto& b : lc->boxes) EXPECT_EQ(b->model, Models::Donut_01);
}

TEST_F(LevelRun, BatchesHoldAtMostFourBoxes) {
    LoadGame(2);
    LevelController* lc = level();
    // 41 objects would need 3 + 1 + 2 = 6 boxes at ten each, more than one batch holds.
    lc->objCounts = {{Models::Donut_01, 25}, {Models::Book_01, 4}, {Models::Chair_01, 12}};
    lc->CreateBoxes(0);
    Seconds(2);
    std::vector<int> counts = BoxCounts();
    EXPECT_EQ(counts.size(), 4u);
    int left = 0;
    for (const auto& [kind, n] : lc->objCounts) left += n;
    int boxed = 0;
    for (int c : counts) {
        EXPECT_LE(c, 10);
        EXPECT_GT(c, 0);
        boxed += c;
    }
    // What went into boxes and what is still unpromised must make up the 41 again, so no object is
    // lost or counted twice.
    EXPECT_EQ(boxed + left, 41);
}

TEST_F(LevelRun, InLevelAdsStartWithTheSecondBatchAndStopAtTheLimit) {
    struct {
        const char* enable;
        const char* max;
        // Running totals, one after each batch. With a limit of 3 the second and third batches ask
        // and the fourth does not; with a limit of 1 not even the second asks.
        std::vector<int> asksAfterBatch;
    } cases[] = {
        {"true", "1", {0, 0, 0, 0}},
        {"true", "3", {0, 1, 2, 2}},
        {"false", "3", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The totals are compared from zero, so each case needs a game in which no ad has been
        // asked for yet.
        FreshStart();
        LoadGame(2, {{"InterstitialInLevelEnable", c.enable},
                     {"interstitialInLevelMax", c.max},
                     {"keyChest", "false"}});
        LevelController* lc = level();
        lc->StartTheGame();
        PourUntilBoxes();
        ASSERT_FALSE(lc->boxes.empty());
        Seconds(2);  // the rest of the first batch
        std::vector<int> asks = {ads->interstitialRequests};
        for (int batch = 1; batch < 4; ++batch) {
            // A batch of one kind ends at once, so each call is one batch.
            lc->objCounts = {{Models::Donut_01, 2}};
            lc->CreateBoxes(0);
            Frames(2);
            asks.push_back(ads->interstitialRequests);
        }
        EXPECT_EQ(asks, c.asksAfterBatch) << c.enable << " max " << c.max;
    }
}

TEST_F(LevelRun, TheRowIsCentredAndItsLastBoxMovesFirst) {
    LoadGame(2);
    LevelController* lc = level();
    lc->objCounts = {
        {Models::Donut_01, 5}, {Models::Book_01, 5}, {Models::Chair_01, 5}, {Models::Cactus_01, 5}};
    lc->CreateBoxes(0);
    // A sign scaled to zero marks the moment the row is laid out and the slide begins, so the 0.2
    // s below count from there.
    RunUntil([&] { return lc->boxes.size() == 4 && lc->boxes[0]->info->transform->localScale().x == 0; }, 3);
    ASSERT_EQ(lc->boxes.size(), 4u);
    Seconds(0.2);
    EXPECT_LT(lc->boxes[3]->transform->localPosition().x, 10.0f);
    // Not moved at all yet, hence the exact comparison. The boxes come from x = 10 and the last
    // one has the longest way, so it leads and the others stay behind it.
    EXPECT_FLOAT_EQ(lc->boxes[0]->transform->localPosition().x, 10.0f);
    Seconds(3);
    const float step = lc->boxesSize + lc->boxesSpace;
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p = lc->boxes[static_cast<size_t>(i)]->transform->localPosition();
        // In steps the places are 1.5, 0.5, -0.5 and -1.5 for boxes 0 to 3. They add up to zero,
        // which centres the row, and box 0 stands at the greatest x.
        EXPECT_NEAR(p.x, 1.5f * step - step * static_cast<float>(i), 1e-4) << i;
        EXPECT_NEAR(p.y, 0, 1e-5);
        EXPECT_NEAR(p.z, 0, 1e-5);
    }
}

TEST_F(LevelRun, ThePeriodicSaveWaitsForTheBoxesAndKeepsToMainLevels) {
    struct {
        const char* mode;
    } cases[] = {{"main"}, {"bonus"}, {"juice"}, {"find"}};
    for (const auto& c : cases) {
        FreshStart();
        LoadGame(7, kNoKeys);
        LevelController* lc = level();
        const std::string mode = c.mode;
        if (mode == "main") lc->StartTheGame();
        if (mode == "bonus") lc->StartBonusTime();
        if (mode == "juice") lc->StartJuice();
        if (mode == "find") lc->StartFindOne();
        // The value before the pour. In every mode but the main one it must still be there at the
        // end.
        const int stored = GameMaster::levelObjCount;
        // The pour lasts past the first 6 s tick; nothing may be saved before the boxes stand.
        bool savedEarly = false;
        RunUntil(
            [&] {
                // Looked at on every frame of the wait, since a wrong early save could be
                // overwritten before the boxes come.
                if (lc->boxes.empty() && GameMaster::levelObjCount != stored) savedEarly = true;
                return !lc->boxes.empty();
            },
            30);
        ASSERT_FALSE(lc->boxes.empty()) << mode;
        EXPECT_FALSE(savedEarly) << mode;
        ASSERT_FALSE(lc->allObjects.empty()) << mode;
        // Makes the count differ from what was poured, so the saved number can only match if it
        // was taken from the list as it is now.
        lc->allObjects.pop_back();
        const int remaining = static_cast<int>(lc->allObjects.size());
        // Longer than one 6 s period, so a tick falls within it wherever in the period the boxes
        // appeared.
        Seconds(6.5);
        if (mode == "main")
            EXPECT_EQ(GameMaster::levelObjCount, remaining);
        else
            EXPECT_EQ(GameMaster::levelObjCount, stored) << mode;
    }
}

TEST_F(LevelRun, TheKeyIsPouredOnlyWhileFewKeysAreHeldAndTheSwitchIsOn) {
    struct {
        const char* keyChest;
        int keyCount;
        bool mayPour;
    } cases[] = {{"true", 3, false}, {"false", 0, false}, {"true", 2, true}};
    for (const auto& c : cases) {
        int levelsWithKey = 0;
        // A key is a matter of chance, so one level proves little. With about 0.35 of the levels
        // holding none, six in a row without one would come about twice in a thousand sets of
        // seeds.
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            FreshStart();
            LoadGame(2, {{"keyChest", c.keyChest}}, seed);
            // Set after loading, because a test build starts with three keys, which would stop the
            // key in every case.
            GameMaster::keyCount = c.keyCount;
            LevelController* lc = level();
            lc->StartTheGame();
            // The pipe rises only when the pour is over, so no key can still come after this.
            RunUntil([&] { return Poured(*lc) >= 30 && lc->pipe->transform->localPosition().y > 0; }, 10);
            int keys = 0;
            for (auto& o : lc->addedObjects)
                if (o && o->objName == Models::Key) ++keys;
            for (auto& o : lc->allObjects) EXPECT_NE(o->objName, Models::Key);
            EXPECT_LE(keys, 1);
            levelsWithKey += keys;
        }
        if (c.mayPour)
            EXPECT_GT(levelsWithKey, 0) << c.keyChest << " " << c.keyCount;
        else
            EXPECT_EQ(levelsWithKey, 0) << c.keyChest << " " << c.keyCount;
    }
}

TEST_F(LevelRun, AFindOneLevelPoursAtMostTwoTargetsAndBoxesExactlyThem) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        FreshStart();
        LoadGame(3, kNoKeys, seed);
        LevelController* lc = level();
        lc->StartFindOne();
        PourUntilBoxes();
        ASSERT_TRUE(lc->findOne);
        EXPECT_EQ(Poured(*lc), 100) << seed;
        // Only targets are listed in `allObjects` here; the rest of the hundred are in
        // `addedObjects`. The single box must ask for exactly the number that came, whether one or
        // two.
        const int targets = static_cast<int>(lc->allObjects.size());
        EXPECT_GE(targets, 1);
        EXPECT_LE(targets, 2);
        ASSERT_EQ(lc->boxes.size(), 1u);
        const Models target = lc->selectedTemplates[0].prototypeComponent<ObjScript>()->objName;
        EXPECT_EQ(lc->boxes[0]->model, target);
        EXPECT_EQ(lc->boxes[0]->maxCount, targets);
        for (auto& o : lc->allObjects) EXPECT_EQ(o->objName, target);
        for (auto& o : lc->addedObjects) EXPECT_NE(o->objName, target);
    }
}

// The key press does not end the bonus level: both flags stay set and both pours go on side by
// side.
TEST_F(LevelRun, KeyAStartsAJuiceLevelOnTopOfTheRunningOne) {
    LoadGame(2, kNoKeys);
    LevelController* lc = level();
    lc->StartBonusTime();
    Seconds(1);
    InputEvent down;
    down.type = InputEvent::Type::KeyDown;
    down.key = KeyCode::A;
    Input::Post(down);
    Frames(1);
    EXPECT_TRUE(lc->juiceLevel);
    EXPECT_TRUE(lc->bonusLevel);
    EXPECT_TRUE(lc->isGameStarted);
    // Both pours run on, and both read the juice level's count.
    Seconds(12);
    // A juice level alone pours exactly 130, so a higher number shows that the bonus pour was not
    // cut off.
    EXPECT_GT(Poured(*lc), 130);
    EXPECT_FALSE(lc->boxes.empty());
}

TEST_F(LevelRun, BonusAndJuiceLevelsBringTheirOwnBoxes) {
    struct {
        const char* mode;
        int objects;
    } cases[] = {{"bonus", 60}, {"juice", 130}};
    for (const auto& c : cases) {
        FreshStart();
        LoadGame(4, kNoKeys);
        LevelController* lc = level();
        const std::string mode = c.mode;
        if (mode == "bonus")
            lc->StartBonusTime();
        else
            lc->StartJuice();
        PourUntilBoxes();
        Seconds(2);
        EXPECT_EQ(Poured(*lc), c.objects) << mode;
        if (mode == "bonus") {
            ASSERT_EQ(lc->boxes.size(), 1u);
            EXPECT_NE(dynamic_cast<JeweleryBoxScript*>(lc->boxes[0].get()), nullptr);
            EXPECT_EQ(lc->boxes[0]->model, Models::Jeweleries);
            // The limit of ten does not hold for this box: it takes all 60 objects by itself.
            EXPECT_EQ(lc->boxes[0]->maxCount, 60);
            EXPECT_EQ(ads->interstitialRequests, 0);
        } else {
            // At ten a box, 130 objects need at least 13 boxes, so the first batch is full.
            EXPECT_EQ(lc->boxes.size(), 4u);
            for (auto& b : lc->boxes) {
                EXPECT_NE(dynamic_cast<FruitBoxScript*>(b.get()), nullptr);
                EXPECT_LE(b->maxCount, 10);
            }
        }
        // A level without a timer object passes; otherwise the timer runs in the bonus level only.
        EXPECT_TRUE(lc->timerGO == nullptr || lc->timerGO->activeSelf() == (mode == "bonus")) << mode;
    }
}

TEST_F(LevelRun, TheBonusLabelShowsOnlyDuringABonusLevel) {
    LoadGame(4, kNoKeys);
    LevelController* lc = level();
    GameObject* label = WindowManager::_Instance->bonusTextInGame.get();
    ASSERT_NE(label, nullptr);
    lc->StartBonusTime();
    RunUntil([&] { return label->activeSelf(); }, 20);
    ASSERT_TRUE(label->activeSelf()) << "the bonus level shows it once it has poured";
    // The bonus time runs out and the level is won; the payout leads to the next level.
    lc->bonusComplete = true;
    lc->CompleteAllBoxes();
    RunUntil([&] { return WindowManager::_Instance->levelCompletePanel->activeSelf(); }, 40);
    ASSERT_TRUE(WindowManager::_Instance->levelCompletePanel->activeSelf());
    EXPECT_FALSE(label->activeSelf()) << "the payout is no bonus level";
    controller()->ShowMainGame(false);
    PourUntilBoxes();
    ASSERT_TRUE(lc->isGameStarted);
    EXPECT_FALSE(lc->bonusLevel);
    EXPECT_FALSE(label->activeSelf()) << "the next level is no bonus level";
    // From the menu, and in a juice level, neither.
    lc->GoToMenu(true);
    EXPECT_FALSE(label->activeSelf());
    // Switched on by hand, because going to the menu has just hidden it. The juice level must hide
    // it itself for the last check to hold.
    label->SetActive(true);
    lc->StartJuice();
    PourUntilBoxes();
    EXPECT_FALSE(label->activeSelf()) << "a juice level is no bonus level";
}

TEST_F(LevelRun, TheGamePlaysAtTimeScaleTwoFromItsFirstFrameSoATimedLevelLastsItsRealSeconds) {
    LoadGame(4, {{"keyChest", "false"}, {"bonusTime", "6"}});
    EXPECT_EQ(Time::timeScale, 2.0f) << "no reward was needed to set it";
    LevelController* lc = level();
    lc->StartBonusTime();
    // The timer appears only after the pour, so both clocks are read from the moment the bonus
    // time starts.
    RunUntil([&] { return lc->timerGO->activeSelf(); }, 30);
    ASSERT_TRUE(lc->timerGO->activeSelf());
    const double realStart = Time::unscaledTimeAsDouble, gameStart = Time::timeAsDouble;
    RunUntil([&] { return !lc->timerGO->activeSelf(); }, 60);
    EXPECT_NEAR(Time::unscaledTimeAsDouble - realStart, 6.0, 0.1) << "the bonus time is real seconds";
    // The same six seconds on the game clock at time scale 2: 6 x 2 = 12.
    EXPECT_NEAR(Time::timeAsDouble - gameStart, 12.0, 0.2);
    EXPECT_TRUE(lc->bonusComplete);
}

// The pour's own draws, counted over many seeded pours in one game: a third of the levels or so hold no
// key at all (0.35, plus the rare level where no spawn's one-in-five draw came up), the key follows the
// first spawn in a fifth of the levels that have one; a find-one target comes with three spawns in ten.
TEST_F(LevelRun, AboutOneLevelInThreeHasNoKeyAndTheKeyComesWithOneSpawnInFive) {
    LoadGame(2, {{"keyChest", "true"}}, 29);
    GameMaster::keyCount = 0;  // a test build starts with three, and three keys stop the key
    LevelController* lc = level();
    constexpr int kLevels = 240;
    int withKey = 0, afterFirst = 0, positions = 0;
    for (int n = 0; n < kLevels; ++n) {
        lc->StartTheGame();
        // The 4 s wait in long frames; then one spawn a frame.
        RunUntil([&] { return !lc->allObjects.empty(); }, 10, 0.1f);
        int keyAfter = 0;
        while (static_cast<int>(lc->allObjects.size()) < 30) {
            for (auto& o : lc->addedObjects)
                if (o && o->objName == Models::Key && keyAfter == 0)
                    keyAfter = static_cast<int>(lc->allObjects.size());
            Frames(1);
        }
        int keys = 0;
        for (auto& o : lc->addedObjects)
            if (o && o->objName == Models::Key) ++keys;
        ASSERT_LE(keys, 1);
        // The loop ends as soon as the 30th object is out and does not look at that frame, so a
        // key seen only afterwards came with the 30th spawn.
        if (keys == 1 && keyAfter == 0) keyAfter = 30;
        withKey += keys;
        afterFirst += keyAfter == 1;
        positions += keyAfter;
        // The wait at the top of the loop looks for a first object, so the lists must be empty
        // again before the next level starts.
        lc->GoToMenu(false);
        Frames(1);
    }
    // 0.65 x (1 - 0.8^30) = 0.649 of the levels, about 156 ± 7.
    EXPECT_GE(withKey, 134);
    EXPECT_LE(withKey, 178);
    // Of those, 0.2 with the first spawn, and on average after the fifth.
    EXPECT_NEAR(static_cast<double>(afterFirst) / withKey, 0.2, 0.1);
    EXPECT_NEAR(static_cast<double>(positions) / withKey, 5.0, 1.1);
}

TEST_F(LevelRun, AFindOneTargetComesWithThreeSpawnsInTenUntilTwoHaveCome) {
    LoadGame(6, kNoKeys, 29);
    LevelController* lc = level();
    constexpr int kLevels = 80;
    double first = 0, second = 0;
    for (int n = 0; n < kLevels; ++n) {
        lc->StartFindOne();
        // The first spawn is more often an ordinary object than a target, so either list may be
        // the first to fill.
        RunUntil([&] { return !lc->allObjects.empty() || !lc->addedObjects.empty(); }, 10, 0.1f);
        int at[2] = {0, 0};
        while (lc->allObjects.size() < 2 && lc->allObjects.size() + lc->addedObjects.size() < 100) {
            const size_t spawned = lc->allObjects.size() + lc->addedObjects.size();
            // Both entries count all spawns, targets and others. If the targets are the 3rd and
            // the 5th object, `at` becomes {3, 5}.
            if (lc->allObjects.size() == 1 && at[0] == 0) at[0] = static_cast<int>(spawned);
            Frames(1);
        }
        const size_t spawned = lc->allObjects.size() + lc->addedObjects.size();
        // Repeated after the loop, since the state left by its last frame has not been looked at
        // inside it.
        if (lc->allObjects.size() == 1 && at[0] == 0) at[0] = static_cast<int>(spawned);
        if (lc->allObjects.size() == 2) at[1] = static_cast<int>(spawned);
        // Two targets within 100 spawns unless both draws fail 98 times: never in practice.
        ASSERT_EQ(lc->allObjects.size(), 2u) << "level " << n;
        if (at[0] == 0) at[0] = at[1];  // both on one frame cannot be: one spawn a frame
        first += at[0];
        second += at[1];
        lc->GoToMenu(false);
        Frames(1);
    }
    // The first target on average with the 1 / 0.3 = 3.3rd spawn, the second 3.3 spawns later.
    EXPECT_NEAR(first / kLevels, 10.0 / 3, 0.9);
    EXPECT_NEAR(second / kLevels, 20.0 / 3, 1.3);
}

TEST_F(LevelRun, ABonusLevelDrawsAJuiceLevelNextThreeTimesInTenAndAlwaysAtLevelFour) {
    LoadGame(6, kNoKeys, 29);
    LevelController* lc = level();
    struct {
        int level;
        // Over 400 draws a share of 0.3 has a standard deviation of about 0.023, so 0.07 allows
        // three of them. At level 4 nothing is left to chance, and a single miss fails.
        double share, bound;
    } cases[] = {{6, 0.3, 0.07}, {4, 1.0, 0.0}};
    for (const auto& c : cases) {
        GameMaster::level = c.level;
        int juice = 0;
        constexpr int kBonusLevels = 400;
        for (int n = 0; n < kBonusLevels; ++n) {
            // Set again for each level, so that the check below shows this start cleared it.
            GameMaster::fruitIsDone = true;
            lc->StartBonusTime();
            // Read without running a frame: the draw is made within StartBonusTime itself, so the
            // pour need not be waited for.
            juice += GameMaster::haveFruitInNext;
            EXPECT_FALSE(GameMaster::fruitIsDone);
            lc->GoToMenu(false);
        }
        EXPECT_NEAR(static_cast<double>(juice) / kBonusLevels, c.share, c.bound) << "level " << c.level;
        Frames(1);
    }
}

// Against the near wall an object lies under the banner at the bottom of the screen; the strip there
// lifts it back toward the middle. Where the bot puts things aside, a little further in, nothing moves.
TEST_F(LevelRun, AnObjectAgainstTheNearWallIsPushedBackInAndOneFurtherInLiesStill) {
    LoadGame(2, kNoKeys);
    LevelController* lc = level();
    struct {
        const char* name;
        glm::vec3 at;
        bool pushed;
    } cases[] = {{"against the near wall", {1, 0.5f, -7.6f}, true}, {"set aside", {-4, 0.5f, -6.5f}, false}};
    // Objects of a few shapes: a ball would roll out by itself.
    for (size_t kind = 0; kind < 6; ++kind) {
        for (const auto& c : cases) {
            GameObject* go = lc->objTemplates[kind].Instantiate(lc->objHolder.get());
            go->transform->SetPosition(c.at);
            Seconds(2);
            const glm::vec3 p = go->transform->position();
            if (c.pushed) {
                // From -7.6 the object must have come more than 1.1 units inward, past the place
                // where things are set aside.
                EXPECT_GT(p.z, -6.5f) << c.name << " " << go->name;
            } else {
                EXPECT_NEAR(p.z, c.at.z, 0.3f) << c.name << " " << go->name;
            }
            // The push must not overshoot either: the object stays between the side walls, short
            // of the far edge and above the floor.
            EXPECT_LE(std::fabs(p.x), 5.0f) << c.name;
            EXPECT_LE(p.z, 8.0f) << c.name;
            EXPECT_GT(p.y, -0.5f) << c.name;
            world().Destroy(go);
            // The object has to be gone before the next one is put down, or the two could push
            // each other and spoil the measurement.
            Frames(1);
        }
    }
}
