// The offer clocks and the grants of the power-up manager, with the buttons, flying rewards and helper
// hand the game scene builds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PowerUpFixture.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/Debug.h"
#include "platform/ui/Image.h"
#include "powerups/BombScript.h"
#include "powerups/PowerUpTimer.h"

namespace {
using PowerUps = PowerUpFixture;

// Measures the clocks in game time. Until advances frame by frame and hands back the time run, so
// a test can check both that something happens and when it does.
class Clocks : public PowerUpFixture {
protected:
    // Runs frames of `dt` until `done` holds or `limit` seconds of game time pass; returns the game
    // seconds run.
    double Until(const std::function<bool()>& done, double limit, float dt = 1.0f / 60.0f) {
        // Only the difference from this start counts, so a measurement can begin in the middle of
        // a test. If the condition already holds, no frame runs and the result is 0.
        const double start = Time::timeAsDouble;
        while (!done() && Time::timeAsDouble - start < limit) Frames(1, dt);
        // Reaching the limit ends the loop without failing, so callers check the condition or the
        // returned time themselves. The result can pass the limit or the true moment by up to one
        // frame, hence the tolerance of 1.5 frames in the timing checks.
        return Time::timeAsDouble - start;
    }
};

// The 200 s run well past the 60 s an offer takes and the 40 s a flying reward takes at this
// fixture's delay. The clocks must read 0 as well, which shows they never started rather than that
// a due offer was held back.
TEST_F(Clocks, LevelOneNeverOffersAnythingButTheDeveloperKeysStillGrant) {
    GameMaster::level = 1;
    StartLevel();
    Seconds(200, 0.25f);
    EXPECT_EQ(OffersShown(), 0);
    EXPECT_FALSE(FlyerShown());
    EXPECT_EQ(manager->tmpTimerForTests(), 0);
    EXPECT_EQ(manager->tmpFlyTimerForTests(), 0);

    // Both keys are pressed before time moves on, so the two grants share the pipe. Just the
    // magnet lands in addedObjects; the bomb has to be looked up in the world.
    ScriptedInput::KeyPress(KeyCode::M);
    ScriptedInput::KeyPress(KeyCode::B);
    Seconds(3);  // through the pipe
    ASSERT_EQ(lc->addedObjects.size(), 1u);
    EXPECT_EQ(lc->addedObjects[0]->objName, Models::Magnet);
    EXPECT_NE(world().FindObjectOfType<BombScript>(), nullptr);
}

TEST_F(Clocks, TheDeveloperKeysWorkOutsideALevelToo) {
    ScriptedInput::KeyPress(KeyCode::B);
    Seconds(3);
    EXPECT_NE(world().FindObjectOfType<BombScript>(), nullptr);
}

// The configured delay is half the wait: 20 gives 40 s and 7.5 gives 15 s. The fractional case
// would show a delay cut to a whole number, since 7 would give 14 s.
TEST_F(Clocks, AFlyingRewardComesAfterTwiceTheDelayOfCountedPlay) {
    struct Case {
        const char* delay;
        double expected;
    };
    for (const Case c : {Case{"20", 40}, Case{"7.5", 15}}) {
        FreshEngineFor({{"delayBetweenFlies", c.delay}});
        StartLevel();
        const double t = Until([&] { return FlyerShown(); }, 100);
        EXPECT_NEAR(t, c.expected, 1.5 / 60) << "delay " << c.delay;
    }
}

// One timeline with the fixture's delay of 20: the reward flies at 40 s, the offer clock reads 50
// after ten more seconds, and the offer falls due at 60.
TEST_F(Clocks, TheFlyingClockStandsWhileARewardFliesAndWhileAnOfferShows) {
    StartLevel();
    Until([&] { return FlyerShown(); }, 41);
    ASSERT_TRUE(FlyerShown());
    Seconds(10);
    EXPECT_EQ(manager->tmpFlyTimerForTests(), 0) << "stands while it flies";
    const float offerClock = manager->tmpTimerForTests();
    EXPECT_NEAR(offerClock, 50, 0.1) << "the offer clock goes on";
    // Both rewards are hidden by hand because either one showing holds the flying clock at 0.
    manager->flyCoin->SetActive(false);
    manager->flyKey->SetActive(false);
    Seconds(10);
    EXPECT_NEAR(manager->tmpFlyTimerForTests(), 10, 0.1);

    // The offer clock has run about 40 + 10 + 10 s by now, so the offer is due almost at once and
    // a limit of 11 s is ample.
    Until([&] { return manager->showForTests(); }, 11);
    ASSERT_EQ(OffersShown(), 1);
    const float flyClock = manager->tmpFlyTimerForTests();
    Seconds(10);
    EXPECT_EQ(manager->tmpFlyTimerForTests(), flyClock) << "both clocks stand while an offer shows";
    EXPECT_EQ(manager->tmpTimerForTests(), 0);
}

// 30 s stays below both the 40 s of a flying reward and the 60 s of an offer, so neither can
// appear and reset the clock being read.
TEST_F(Clocks, TheHelperHandStopsTheOfferClockButNotTheFlyingOne) {
    StartLevel();
    manager->helperHand->SetActive(true);
    Seconds(30);
    EXPECT_EQ(manager->tmpTimerForTests(), 0);
    EXPECT_NEAR(manager->tmpFlyTimerForTests(), 30, 0.1);
}

TEST_F(Clocks, NothingCountsWithoutAReadyAdInABonusLevelBehindAPanelOrBeforeTheStart) {
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    // The lambdas capture this and read the members when called. FreshEngineFor rebuilds the scene
    // for each case, so pointers copied here would belong to an earlier one.
    const Case cases[] = {
        // Readiness is checked every 3 s; the check comes at once here.
        {"no ad ready",
         [this] {
             abTest->isInTest = false;
             ads->CheckConnection();
         }},
        {"bonus level", [this] { lc->bonusLevel = true; }},
        {"panel open", [this] { windows->ShowPausePanel(); }},
        {"not started", [this] { lc->isGameStarted = false; }},
    };
    for (const Case& c : cases) {
        FreshEngineFor({{"delayBetweenFlies", "20"}});
        StartLevel();
        // Has to follow StartLevel, since the last case takes back the very flag StartLevel sets.
        c.set();
        Seconds(100, 0.25f);
        EXPECT_EQ(manager->tmpTimerForTests(), 0) << c.name;
        EXPECT_EQ(manager->tmpFlyTimerForTests(), 0) << c.name;
        EXPECT_EQ(OffersShown(), 0) << c.name;
        EXPECT_FALSE(FlyerShown()) << c.name;
    }
}

TEST_F(Clocks, WithThreeKeysTheRewardIsAlwaysACoinOtherwiseAKeyThreeTimesInTen) {
    // A delay of 0.02 makes a reward due after 0.04 s, about three frames, which keeps 1800
    // rewards quick to run.
    FreshEngineFor({{"delayBetweenFlies", "0.02"}});
    StartLevel();
    for (int keys : {3, 0, 2}) {
        GameMaster::keyCount = keys;
        int coins = 0, flyKeys = 0;
        for (int i = 0; i < 600; ++i) {
            Until([&] { return FlyerShown(); }, 1);
            coins += manager->flyCoin->activeSelf();
            flyKeys += manager->flyKey->activeSelf();
            manager->flyCoin->SetActive(false);
            manager->flyKey->SetActive(false);
            GameMaster::keyCount = keys;  // a test build's reward would change it
            manager->ClearAllButtons();   // an offer would stop the flying clock
        }
        // One reward per round adds up to 600. For a chance of 0.3 over 600 rounds the standard
        // deviation is about 0.019, so the 0.06 allowed below is a little over three of them.
        EXPECT_EQ(coins + flyKeys, 600);
        if (keys == 3)
            EXPECT_EQ(flyKeys, 0);
        else
            EXPECT_NEAR(flyKeys / 600.0, 0.3, 0.06) << keys << " keys";
    }
}

TEST_F(Clocks, AnOfferComesAfterSixtySecondsAndAFindOneLevelAlwaysOffersTheFirstButton) {
    // The huge delay keeps flying rewards out of the way, as they would in the tests below that
    // use it too.
    FreshEngineFor({{"delayBetweenFlies", "100000"}});
    StartLevel();
    EXPECT_NEAR(Until([&] { return manager->showForTests(); }, 70), 60, 1.5 / 60);
    std::vector<int> seen(manager->powerups.size(), 0);
    for (bool findOne : {false, true}) {
        lc->findOne = findOne;
        std::fill(seen.begin(), seen.end(), 0);
        for (int i = 0; i < 45; ++i) {
            // Withdraws the offer on show and starts a new wait; without it the next Until would
            // return at once and count the same offer again.
            manager->ClearAllButtons();
            // Half-second frames keep 45 waits of a minute cheap; the exact timing was checked
            // above with short ones.
            Until([&] { return manager->showForTests(); }, 61, 0.5f);
            ASSERT_EQ(OffersShown(), 1);
            for (size_t k = 0; k < seen.size(); ++k) seen[k] += Offer(k)->activeSelf();
        }
        if (findOne) {
            EXPECT_EQ(seen[0], 45);
        } else {
            // A fair share is not asked for, just that each button turns up more than 5 times in
            // 45.
            for (size_t k = 0; k < seen.size(); ++k) EXPECT_GT(seen[k], 5) << "offer " << k;
        }
    }
}

TEST_F(Clocks, AnUnusedOfferGoesAfterFifteenSecondsAndTakesTheFlyingRewardAndHelperWithIt) {
    FreshEngineFor({{"delayBetweenFlies", "100000"}});
    StartLevel();
    Until([&] { return manager->showForTests(); }, 61);
    GameObject* offer = nullptr;
    for (size_t k = 0; k < manager->powerups.size(); ++k)
        if (Offer(k)->activeSelf()) offer = Offer(k);
    ASSERT_NE(offer, nullptr);
    // Shown by hand, since neither would come by itself here, to see that the expiring offer hides
    // them.
    manager->flyKey->SetActive(true);
    manager->helperHand->SetActive(true);
    Image* filler = offer->GetComponent<PowerUpTimer>()->filler.get();
    EXPECT_NEAR(filler->fillAmount(), 1.0f, 0.01f);
    Seconds(7.5);
    EXPECT_NEAR(filler->fillAmount(), 0.5f, 0.01f);
    // 7.5 + 7.4 = 14.9 s, just short of the end; the next check then allows less than 0.15 s more
    // for the offer to go.
    Seconds(7.4);
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_LT(Until([&] { return !offer->activeSelf(); }, 1), 0.15);
    EXPECT_FALSE(manager->flyKey->activeSelf());
    EXPECT_FALSE(manager->helperHand->activeSelf());
    EXPECT_FALSE(manager->showForTests());
    // The next offer is a whole minute of play away.
    EXPECT_NEAR(Until([&] { return manager->showForTests(); }, 70), 60, 1.5 / 60);
    EXPECT_NEAR(filler->fillAmount(), 1.0f, 0.01f) << "a new offer starts its countdown full";
}

TEST_F(Clocks, OpeningAPanelClearsTheOfferAtOnce) {
    FreshEngineFor({{"delayBetweenFlies", "100000"}});
    StartLevel();
    Until([&] { return manager->showForTests(); }, 61);
    ASSERT_EQ(OffersShown(), 1);
    // One frame is all the offer gets to disappear, far less than its own 15 s countdown.
    windows->ShowPausePanel();
    Frames(1);
    EXPECT_EQ(OffersShown(), 0);
    EXPECT_FALSE(manager->showForTests());
}

// The offer buttons, tapped through the pointer in a test build (the reward comes at once), and in a
// build with no ad ready (nothing comes).
TEST_F(PowerUps, TappingAnOfferGrantsItsPowerUpWhenTheAdIsWatched) {
    struct Case {
        // A pointer to member rather than a button, because each case rebuilds parts; it is
        // resolved against the new scene further down.
        Button* content::PowerUpParts::*button;
        const char* mode;
    };
    const Case cases[] = {{&content::PowerUpParts::magnetButton, "magnet"},
                          {&content::PowerUpParts::bombButton, "bomb"},
                          {&content::PowerUpParts::helperButton, "helperHand"}};
    for (bool testBuild : {true, false}) {
        for (const Case& c : cases) {
            FreshEngineFor({{"delayBetweenFlies", "100000"}});
            abTest->isInTest = testBuild;
            StartLevel();
            Button* button = parts.*c.button;
            // Put on show directly, which spares the minute of waiting and the random choice of
            // button.
            button->gameObject->SetActive(true);
            Frames(1);
            Tap(button);
            EXPECT_FALSE(button->gameObject->activeSelf() && testBuild) << c.mode;
            Seconds(3);  // out of the pipe; the bomb has not gone off yet
            // All three outcomes are read for every button, so one that grants the wrong power-up,
            // or a second one besides its own, fails too.
            const bool magnet = lc->addedObjects.size() == 1;
            const bool bomb = world().FindObjectOfType<BombScript>() != nullptr;
            const bool helper = manager->helperHand->activeSelf();
            const std::string mode = c.mode;
            EXPECT_EQ(magnet, testBuild && mode == "magnet") << mode;
            EXPECT_EQ(bomb, testBuild && mode == "bomb") << mode;
            EXPECT_EQ(helper, testBuild && mode == "helperHand") << mode;
            if (!testBuild) {
                EXPECT_EQ(ads->pendingMode(), mode) << "asked for, not granted";
            }
        }
    }
}

// The flying clock carries on through both: a reward still comes after 2 × 20 s of counted play.
TEST_F(PowerUps, AGrantOrAClearEndsTheOfferAndRestartsItsClockButNotTheFlyingOne) {
    for (bool grant : {true, false}) {
        FreshEngineFor({{"delayBetweenFlies", "20"}});
        StartLevel();
        // Leaves both clocks at 30 s, short of the 40 s and 60 s at which they would fire.
        Seconds(30);
        parts.bombButton->gameObject->SetActive(true);
        if (grant)
            manager->AddBomb();
        else
            manager->ClearAll();
        EXPECT_FALSE(parts.bombButton->gameObject->activeSelf()) << grant;
        EXPECT_EQ(manager->tmpTimerForTests(), 0) << grant;
        EXPECT_FALSE(manager->showForTests()) << grant;
        EXPECT_NEAR(manager->tmpFlyTimerForTests(), 30, 0.1) << grant;
        // 30 + 9.9 = 39.9 s must still show nothing, and 0.2 s later, at 40.1, the reward must be
        // there. Had the flying clock restarted, it would stand near 10.
        Seconds(9.9);
        EXPECT_FALSE(FlyerShown()) << grant;
        Seconds(0.2);
        EXPECT_TRUE(FlyerShown()) << "40 s of counted play, the clear or grant between: " << grant;
    }
}
}  // namespace
