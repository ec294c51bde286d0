// What a level is made of: how many objects, how many kinds, which templates, and which mode comes next.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LevelSceneTest.h"

namespace {
// Checks how LevelController decides what a level holds and which mode follows it. PrepareObjects
// turns the level number, the mode flags and the saved counts in GameMaster into a number of
// objects and kinds; a fill method such as MainLevelObjects then puts the templates into
// selectedTemplates. The tests load a scene, overwrite that shared state and run the two steps in
// this order. The later tests play levels through to see the order of modes, and ask the
// controller directly when a juice level is due.
std::vector<std::string> Names(const std::vector<Template>& list) {
    std::vector<std::string> out;
    for (const Template& t : list) out.push_back(t.name());
    return out;
}
bool Contains(const std::vector<Template>& list, const std::string& name) {
    for (const Template& t : list)
        if (t.name() == name) return true;
    return false;
}
nrbf::List<int> ListOf(std::vector<int> values) {
    nrbf::List<int> l;
    for (int v : values) l.Add(v);
    return l;
}
}  // namespace

using Composition = LevelSceneTest;

TEST_F(Composition, ObjectsAndKindsFollowTheLevelAndTheMode) {
    LoadGame(2);
    LevelController* lc = level();
    // Main levels 2 to 5 hold 15 objects per level number, so level 3 has 45; level 1 is the
    // exception with 6. Kinds are twice the level number. At the same level 3 the other modes give
    // 100, 130 and 60 objects, whatever the main count would be.
    struct {
        int level;
        bool findOne, juice, bonus;
        int objects, kinds;
    } cases[] = {
        {1, false, false, false, 6, 2},  {2, false, false, false, 30, 4},  {3, false, false, false, 45, 6},
        {4, false, false, false, 60, 8}, {5, false, false, false, 75, 10}, {3, true, false, false, 100, 6},
        {3, false, true, false, 130, 9}, {3, false, false, true, 60, 1},
    };
    for (const auto& c : cases) {
        GameMaster::level = c.level;
        // Zero marks a level as not begun. A count left by the case before would be taken as an
        // unfinished level and resumed.
        GameMaster::levelObjCount = 0;
        lc->findOne = c.findOne;
        lc->juiceLevel = c.juice;
        lc->bonusLevel = c.bonus;
        lc->PrepareObjects();
        EXPECT_EQ(lc->objectsInLevel(), c.objects) << "level " << c.level;
        EXPECT_EQ(lc->kindsInLevel(), c.kinds) << "level " << c.level;
        const bool main = !c.findOne && !c.juice && !c.bonus;
        // Only a main level saves its count for resuming; the other modes leave the 0 set above.
        EXPECT_EQ(GameMaster::levelObjCount, main ? c.objects : 0) << "level " << c.level;
    }
}

TEST_F(Composition, LaterLevelsDrawTheirCountAnewUnlessResumed) {
    LoadGame(2);
    LevelController* lc = level();
    std::set<int> seen;
    for (int start = 0; start < 20; ++start) {
        GameMaster::level = 6 + start % 3;
        // PrepareObjects writes its draw into this counter, so without the reset each later round
        // would resume the first draw and no new number would appear.
        GameMaster::levelObjCount = 0;
        lc->PrepareObjects();
        const int n = lc->objectsInLevel();
        EXPECT_GE(n, 100);
        EXPECT_LE(n, 169);
        EXPECT_EQ(lc->kindsInLevel(), 20);
        EXPECT_EQ(GameMaster::levelObjCount, n);
        EXPECT_EQ(GameMaster::levelMaxObjCount, n);
        seen.insert(n);
    }
    // The range 100 to 169 has 70 values, so twenty separate draws should give well over five
    // different ones, while a fixed count would give one.
    EXPECT_GT(seen.size(), 5u);

    // An unfinished level resumes with what was left of it; its kinds and full size stay.
    struct {
        int level, remaining, kinds;
    } resumes[] = {{3, 12, 6}, {7, 37, 20}};
    // Level 3 with 12 objects left prepares 12 objects but still 6 kinds, as the kinds come from
    // the level and not from what remains. The 150 must survive too, where a fresh level would
    // overwrite it with its new count.
    for (const auto& r : resumes) {
        GameMaster::level = r.level;
        GameMaster::levelObjCount = r.remaining;
        GameMaster::levelMaxObjCount = 150;
        lc->PrepareObjects();
        EXPECT_EQ(lc->objectsInLevel(), r.remaining);
        EXPECT_EQ(lc->kindsInLevel(), r.kinds);
        EXPECT_EQ(GameMaster::levelObjCount, r.remaining);
        EXPECT_EQ(GameMaster::levelMaxObjCount, 150);
    }
}

TEST_F(Composition, FewOwnedGiftsComeFirstThenOrdinaryKinds) {
    LoadGame(2);
    LevelController* lc = level();
    GameMaster::level = 6;
    GameMaster::levelObjCount = 0;
    // The numbers are indices into specialTemplates, and their order is kept: 4, 0, 7 fill the
    // first three places. Level 6 has 20 kinds, which leaves 17 for ordinary ones.
    GameMaster::specialOwn = ListOf({4, 0, 7});
    lc->PrepareObjects();
    lc->MainLevelObjects();
    const auto names = Names(lc->selectedTemplates);
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names[0], lc->specialTemplates[4].name());
    EXPECT_EQ(names[1], lc->specialTemplates[0].name());
    EXPECT_EQ(names[2], lc->specialTemplates[7].name());
    for (size_t i = 3; i < names.size(); ++i) EXPECT_TRUE(Contains(lc->objTemplates, names[i])) << names[i];
    // A set drops repeats, so equal sizes mean that no kind was chosen twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(Composition, ManyOwnedGiftsGiveTheNewestAndOneToThreeMore) {
    LoadGame(2);
    LevelController* lc = level();
    GameMaster::level = 6;
    // The first entry, 9, is the newest gift and has to be in each draw; the extras come from the
    // six behind it.
    GameMaster::specialOwn = ListOf({9, 1, 2, 3, 5, 6, 8});
    std::set<size_t> extras;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // Fixed seeds make the draws repeatable, so the check after the loop that one, two and
        // three extras all occur does not depend on luck.
        Random::InitState(seed);
        GameMaster::levelObjCount = 0;
        lc->PrepareObjects();
        lc->MainLevelObjects();
        const auto names = Names(lc->selectedTemplates);
        ASSERT_EQ(names.size(), 20u);
        EXPECT_EQ(names[0], lc->specialTemplates[9].name());
        // Gifts stand at the front of the list, so counting until the first other kind gives their
        // number: 2 to 4, the newest included.
        size_t gifts = 0;
        while (gifts < names.size() && Contains(lc->specialTemplates, names[gifts])) ++gifts;
        EXPECT_GE(gifts, 2u) << "seed " << seed;
        EXPECT_LE(gifts, 4u) << "seed " << seed;
        // The newest gift is taken off, leaving only the drawn extras.
        extras.insert(gifts - 1);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    }
    EXPECT_EQ(extras, (std::set<size_t>{1, 2, 3}));
}

TEST_F(Composition, TheSharedAttemptCounterLimitsLaterOwnedLists) {
    LoadGame(2);
    LevelController* lc = level();
    GameMaster::level = 6;
    GameMaster::levelObjCount = 0;
    // Every further gift entry names the first gift again, so no draw can succeed and the gifts use up
    // all the attempts: the VIP and key-chest lists then add only their first entries.
    GameMaster::specialOwn = ListOf({3, 3, 3, 3, 3, 3, 3});
    GameMaster::VIPOwn = ListOf({0, 1, 2, 3, 4, 5});
    GameMaster::keyObjOwn = ListOf({2, 0, 1, 3, 4});
    lc->PrepareObjects();
    lc->MainLevelObjects();
    const auto names = Names(lc->selectedTemplates);
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names[0], lc->specialTemplates[3].name());
    EXPECT_EQ(names[1], lc->VIPTemplates[0].name());
    EXPECT_EQ(names[2], lc->keyTemplates[2].name());
    // The 17 places left are still filled with ordinary kinds, so the attempts used up by the
    // gifts do not hold back this last fill.
    for (size_t i = 3; i < names.size(); ++i) EXPECT_TRUE(Contains(lc->objTemplates, names[i])) << names[i];
}

TEST_F(Composition, AbsentOwnedListsBecomeEmptyOnes) {
    LoadGame(2);
    GameMaster::level = 2;
    GameMaster::levelObjCount = 0;
    // Reset leaves no list at all, which differs from an empty list. The two steps below have to
    // put an empty one in its place.
    GameMaster::VIPOwn.reset();
    GameMaster::keyObjOwn.reset();
    level()->PrepareObjects();
    level()->MainLevelObjects();
    ASSERT_TRUE(GameMaster::VIPOwn.has_value());
    ASSERT_TRUE(GameMaster::keyObjOwn.has_value());
    EXPECT_EQ(GameMaster::VIPOwn->Count(), 0);
    EXPECT_EQ(GameMaster::keyObjOwn->Count(), 0);
    // Level 2 still gets its 4 kinds without anything from these two lists.
    EXPECT_EQ(level()->selectedTemplates.size(), 4u);
}

TEST_F(Composition, AShortOrdinaryListEndsTheFillAfterItsAttempts) {
    LoadGame(2);
    LevelController* lc = level();
    // Level 6 asks for 20 kinds but only three ordinary ones remain. The fill must give up after a
    // limited number of attempts, or this test would never end.
    lc->objTemplates.resize(3);
    GameMaster::level = 6;
    GameMaster::levelObjCount = 0;
    lc->PrepareObjects();
    lc->MainLevelObjects();
    const auto names = Names(lc->selectedTemplates);
    // Compared as sets because the order of the draw is random; the three kinds must all be there
    // and nothing else.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              std::set<std::string>(
                  {lc->objTemplates[0].name(), lc->objTemplates[1].name(), lc->objTemplates[2].name()}));
}

TEST_F(Composition, OtherModesUseTheirWholeListInOrder) {
    LoadGame(2);
    LevelController* lc = level();
    struct {
        bool findOne, juice, bonus;
        const std::vector<Template>* list;
        // Each mode has its own fill method, so the table holds a member pointer that is called on
        // the controller after PrepareObjects.
        void (LevelController::*fill)();
    } cases[] = {
        {true, false, false, &lc->shoesTemplates, &LevelController::FindOneLevelObjects},
        {false, true, false, &lc->fruitsTemplates, &LevelController::FruitLevelObjects},
        {false, false, true, &lc->dollarTemplates, &LevelController::BonusLevelObjects},
    };
    for (const auto& c : cases) {
        // All three flags are written in each case, so the mode of the case before does not
        // linger.
        lc->findOne = c.findOne;
        lc->juiceLevel = c.juice;
        lc->bonusLevel = c.bonus;
        lc->PrepareObjects();
        (lc->*c.fill)();
        // Compared as vectors, so order and length must match the mode's list too, unlike the
        // random draw of a main level.
        EXPECT_EQ(Names(lc->selectedTemplates), Names(*c.list));
    }
}

TEST_F(Composition, FindOneLevelsPictureOnlyTheirOwnKinds) {
    LoadGame(2);
    LevelController* lc = level();
    EXPECT_NE(lc->GetObjectSprite(Models::Ball_Basketball_01), nullptr);
    EXPECT_NE(lc->GetObjectSprite(Models::A1), nullptr);
    EXPECT_NE(lc->GetObjectSprite(Models::Jeweleries), nullptr);
    // From here only the mode has changed, so the pictures that were found above and are now null
    // depend on this flag alone.
    lc->findOne = true;
    EXPECT_EQ(lc->GetObjectSprite(Models::Ball_Basketball_01), nullptr);
    EXPECT_EQ(lc->GetObjectSprite(Models::A1), nullptr);
    EXPECT_NE(lc->GetObjectSprite(Models::Sneakers_03), nullptr);
    // The completion grid finds its templates in every mode.
    EXPECT_NE(lc->GetObjectTemplate(Models::Ball_Basketball_01), nullptr);
    // The template lookup ignores the mode: a shoe has a picture in a find-one level but no
    // template here.
    EXPECT_EQ(lc->GetObjectTemplate(Models::Sneakers_03), nullptr);
}

// ---- Level cadence ------------------------------------------------------------------------------------

namespace {
// Only main levels show their number, because the other modes come between them without using one
// up: main 3 and bonus are followed by main 4.
std::string ModeOf(const LevelController& lc) {
    if (lc.juiceLevel) return "juice";
    if (lc.bonusLevel) return "bonus";
    if (lc.findOne) return "find";
    return "main " + std::to_string(GameMaster::level);
}
}  // namespace

TEST_F(Composition, ANewGameRunsTheBonusAndJuiceCadence) {
    LoadGame(1, {{"juiceLevel", "true"}, {"keyChest", "false"}});
    std::vector<std::string> modes;
    std::vector<bool> fruitDrawn;
    // Nine levels have a fixed order; a possible juice level, main 7, bonus and main 8 make up the
    // other four.
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(level()->isGameStarted) << i;
        // Both are noted while the level is being played, before completing it moves the game on,
        // so the same index in the two lists means the same level.
        modes.push_back(ModeOf(*level()));
        fruitDrawn.push_back(GameMaster::haveFruitInNext);
        Frames(2);
        level()->LevelComplete();
        controller()->ShowMainGame(false);
        Frames(2);
    }
    const std::vector<std::string> start = {"main 1", "main 2", "main 3", "bonus", "main 4",
                                            "juice",  "main 5", "bonus",  "main 6"};
    ASSERT_EQ(std::vector<std::string>(modes.begin(), modes.begin() + 9), start);
    // After main 6 a juice level comes only when the bonus before drew one.
    size_t i = 9;
    // Index 7 is the second bonus level. When it drew no fruit, the juice entry is skipped and the
    // checks after it move up by one, which is why the index is advanced step by step.
    if (fruitDrawn[7]) {
        EXPECT_EQ(modes[i++], "juice");
    }
    EXPECT_EQ(modes[i++], "main 7");
    EXPECT_EQ(modes[i++], "bonus");
    EXPECT_EQ(modes[i++], "main 8");
}

class JuiceSwitch : public LevelSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(JuiceSwitch, NoJuiceWhileItIsOff) {
    std::vector<DictionaryElements> config;
    // The word "absent" is only a marker for the test: the config then gets no juiceLevel entry,
    // which must count as off.
    if (std::string(GetParam()) != "absent") config.push_back({"juiceLevel", GetParam()});
    LoadGame(2, config);
    struct {
        int level, bonusLevelCount, adder;
    } cases[] = {{5, 3, 0}, {4, 0, 1}, {6, 1, 0}, {9, 0, 1}};
    for (const auto& c : cases) {
        GameMaster::level = c.level;
        GameMaster::bonusLevelCount = c.bonusLevelCount;
        // A fruit is drawn and not yet used, and the first three cases give a juice level in the
        // next test, so it is the switch that holds them back here.
        GameMaster::haveFruitInNext = true;
        GameMaster::fruitIsDone = false;
        EXPECT_FALSE(controller()->IsNextLevelJuice(c.adder)) << "level " << c.level;
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, JuiceSwitch, ::testing::Values("false", "False", "absent"));

TEST_F(Composition, JuiceComesWhenItsSwitchIsOn) {
    LoadGame(2, {{"juiceLevel", "true"}});
    // Level 6 with a bonus count of 1 gives juice; the last four cases each change one thing about
    // it (no fruit, fruit done, level 3, count 2) and give none. The second case shows the adder
    // at work: a count of 0 with 1 added is enough at level 4.
    struct {
        int level, bonusLevelCount, adder;
        bool haveFruit, fruitDone, juice;
    } cases[] = {
        {5, 3, 0, true, false, true},   {4, 0, 1, true, false, true}, {6, 1, 0, true, false, true},
        {6, 1, 0, false, false, false}, {6, 1, 0, true, true, false}, {3, 1, 0, true, false, false},
        {6, 2, 0, true, false, false},
    };
    for (const auto& c : cases) {
        GameMaster::level = c.level;
        GameMaster::bonusLevelCount = c.bonusLevelCount;
        GameMaster::haveFruitInNext = c.haveFruit;
        GameMaster::fruitIsDone = c.fruitDone;
        EXPECT_EQ(controller()->IsNextLevelJuice(c.adder), c.juice) << "level " << c.level;
    }
}
