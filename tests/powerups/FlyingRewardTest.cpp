// The flying coin and key (entrance, wandering, exit, tap) and the key icons of the top bar.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PowerUpFixture.h"
#include "platform/tween/Tween.h"
#include "powerups/InGameKeyHolder.h"

namespace {
// Steps time with Seconds and compares what a flying reward or the key icons show at chosen
// moments. A flyer is started by SetActive(true), and one flight is followed through its rest at
// the middle, its wandering legs, the leg upward and the hiding at 32 s. The tap test calls
// FreshEngineFor for each case and then reads the static counts in GameMaster. The icon tests set
// GameMaster::keyCount before they activate the holder, because activation is what shows that
// number of icons.
class Flyers : public PowerUpFixture {
protected:
    static RectTransform* Rect(FlyingObject* f) { return static_cast<RectTransform*>(f->transform); }
};

TEST_F(Flyers, PopsUpInTheMiddleAndWandersSixTimesWithinItsRangeThenLeavesUpward) {
    for (int flight = 0; flight < 3; ++flight) {
        FlyingObject* fly = parts.flyCoin;
        fly->gameObject->SetActive(true);
        EXPECT_EQ(Rect(fly)->anchoredPosition(), glm::vec2(0, 0));
        EXPECT_EQ(fly->transform->localScale(), glm::vec3(0.0f));
        Seconds(1);
        EXPECT_NEAR(fly->transform->localScale().x, 1.0f, 1e-3f);
        Seconds(3);
        EXPECT_EQ(Rect(fly)->anchoredPosition(), glm::vec2(0, 0)) << "rests 4 s before it moves";
        // With six wanders, this loop and the leg upward share the 28 s between the rest and the
        // hiding, so a leg lasts 4 s: 4 + 6 * 4 + 4 = 32.
        for (int leg = 0; leg < FlyingObject::kWanders; ++leg) {
            Seconds(FlyingObject::kLegSeconds);
            const glm::vec2 at = Rect(fly)->anchoredPosition();
            // Sampled as the leg ends: within a hair of its target, a whole-unit point in range.
            EXPECT_GE(at.x, -240.5f);
            // Targets run from -240 to 239 in x and from -420 to 419 in y; each bound adds half a
            // unit for a sample taken just off its target.
            EXPECT_LE(at.x, 239.5f);
            EXPECT_GE(at.y, -420.5f);
            EXPECT_LE(at.y, 419.5f);
            EXPECT_LT(glm::length(at - glm::round(at)), 0.25f);
        }
        // Stops at 31.95 s, so the flyer is at the top but still shown; the next 0.1 s crosses the
        // 32 s mark.
        Seconds(FlyingObject::kLegSeconds - 0.05);
        EXPECT_NEAR(Rect(fly)->anchoredPosition().y, 1200, 1);
        EXPECT_TRUE(fly->gameObject->activeSelf());
        Seconds(0.1);
        EXPECT_FALSE(fly->gameObject->activeSelf()) << "hides after 32 s";
    }
}

TEST_F(Flyers, HiddenAndShownAgainItStartsFromTheMiddleWithAFreshFlight) {
    FlyingObject* fly = parts.flyKey;
    fly->gameObject->SetActive(true);
    // The 4 s rest and 6 s of wandering: the flyer is on its second leg, well away from the
    // middle.
    Seconds(10);
    ASSERT_NE(Rect(fly)->anchoredPosition(), glm::vec2(0, 0));
    fly->gameObject->SetActive(false);
    Seconds(3);
    fly->gameObject->SetActive(true);
    EXPECT_EQ(Rect(fly)->anchoredPosition(), glm::vec2(0, 0));
    Seconds(3.9);
    EXPECT_EQ(Rect(fly)->anchoredPosition(), glm::vec2(0, 0)) << "the old flight does not go on";
    // Now 31.9 s into the second flight. Had the first one resumed from its 10 s, it would have
    // hidden the flyer after 22 s.
    Seconds(28);
    EXPECT_TRUE(fly->gameObject->activeSelf()) << "a whole new flight of 32 s";
    Seconds(0.2);
    EXPECT_FALSE(fly->gameObject->activeSelf());
}

// With no ad ready (no SDK here) the tap keeps the flyer on its way; a test build grants at once.
TEST_F(Flyers, TappingOneAsksForItsRewardAndHidesOnlyWhenItsAdCanShow) {
    struct Case {
        // A pointer to member, not to an object, so that each case is looked up in parts after
        // FreshEngineFor has run.
        FlyingObject* content::PowerUpParts::*fly;
        const char* mode;
    };
    for (bool testBuild : {true, false}) {
        for (const Case c : {Case{&content::PowerUpParts::flyCoin, "fly_coin"},
                             Case{&content::PowerUpParts::flyKey, "fly_key"}}) {
            FreshEngineFor({{"delayBetweenFlies", "100000"}});
            abTest->isInTest = testBuild;
            GameMaster::coin = 100;
            GameMaster::keyCount = 1;
            FlyingObject* fly = parts.*c.fly;
            fly->gameObject->SetActive(true);
            Seconds(1.5);  // popped up
            Tap(fly->gameObject->GetComponent<Button>());
            EXPECT_EQ(fly->gameObject->activeSelf(), !testBuild) << c.mode;
            const bool coin = std::string(c.mode) == "fly_coin";
            // Only the tapped flyer's own count may change: the coin adds 200 (100 to 300) and
            // leaves the keys at 1, the key adds one (1 to 2) and leaves the coins at 100.
            EXPECT_EQ(GameMaster::coin, testBuild && coin ? 300 : 100) << c.mode;
            EXPECT_EQ(GameMaster::keyCount, testBuild && !coin ? 2 : 1) << c.mode;
            if (!testBuild) {
                EXPECT_EQ(ads->pendingMode(), c.mode);
            }
        }
    }
}

class KeyIcons : public PowerUpFixture {
protected:
    KeyIcons() {
        GameObject* go =
            world().CreateGameObject<RectTransform>("KeysHolder", windows->staticPanel->transform);
        holder = go->AddComponent<InGameKeyHolder>();
        for (int i = 0; i < 3; ++i) {
            GameObject* icon = world().CreateGameObject<RectTransform>("Key", go->transform);
            icon->SetActive(false);
            holder->keys.emplace_back(icon);
        }
        // Left inactive so that each test can choose keyCount first and start the entrance itself.
        go->SetActive(false);
    }
    GameObject* Icon(int i) { return holder->keys[static_cast<size_t>(i)].get(); }
    float Scale(int i) { return Icon(i)->transform->localScale().x; }

    InGameKeyHolder* holder = nullptr;
};

TEST_F(KeyIcons, WithNoKeysEveryIconIsHiddenWithThreeTheyPopInAFifthOfASecondApart) {
    GameMaster::keyCount = 0;
    holder->gameObject->SetActive(true);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Icon(i)->activeSelf());
    // Hidden again so that the next SetActive(true) is a real activation and reads the new count.
    holder->gameObject->SetActive(false);

    GameMaster::keyCount = 3;
    holder->gameObject->SetActive(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Icon(i)->activeSelf());
        EXPECT_EQ(Icon(i)->transform->localScale(), glm::vec3(2, 2, 1));
    }
    Seconds(0.1);
    EXPECT_LT(Scale(0), 2);
    EXPECT_EQ(Scale(1), 2) << "waits 0.2 s";
    Seconds(0.2);
    EXPECT_LT(Scale(1), 2);
    EXPECT_EQ(Scale(2), 2) << "waits 0.4 s";
    Seconds(0.2);
    EXPECT_LT(Scale(2), 2);
    // 1.5 s after activation, which gives the last icon 1.1 s from its start at 0.4 s.
    Seconds(1.0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Scale(i), 1, 1e-4f) << i;
}

TEST_F(KeyIcons, ANewKeyShrinksIntoItsSlotFromTheEntranceSizeOverSixTenthsOfASecond) {
    GameMaster::keyCount = 1;
    holder->gameObject->SetActive(true);
    // Lets the first icon finish its entrance, so a restart of it by SetKeys would show in its
    // scale below.
    Seconds(1.5);
    EXPECT_FALSE(Icon(1)->activeSelf());
    GameMaster::keyCount = 2;
    holder->SetKeys();
    EXPECT_TRUE(Icon(1)->activeSelf());
    EXPECT_EQ(Icon(1)->transform->localScale(), glm::vec3(2, 2, 1));
    // Halfway through the 0.6 s the icon must still be visibly larger; 0.35 s more makes 0.65 s,
    // just past the end.
    Seconds(0.3);
    EXPECT_GT(Scale(1), 1.05f);
    Seconds(0.35);
    EXPECT_NEAR(Scale(1), 1, 1e-4f);
    EXPECT_NEAR(Scale(0), 1, 1e-4f) << "a key already shown stays";
    EXPECT_FALSE(Icon(2)->activeSelf());
}
}  // namespace
