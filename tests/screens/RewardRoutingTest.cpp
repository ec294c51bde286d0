/*
 * Checks how a reward request turns into a payout, a remembered mode or nothing. Requests go
 * through ads->ShowReward, which in a normal build keeps just the latest mode as pending, while
 * RewardRouting::Grant is called directly to see what a mode pays. The interstitial timer is
 * driven through SetInterTime: starting it twice keeps the count, and stopping it sets it back to
 * zero.
 */
#include <gtest/gtest.h>

#include "PanelsTest.h"
#include "platform/time/Time.h"
#include "services/RewardRouting.h"

using Rewards = PanelsTest;

TEST_F(Rewards, AModeWithoutARewardGrantsNothingAndClearsThePendingMode) {
    TestBuild(true);
    GameMaster::keyCount = 1;
    Time::timeScale = 0;
    ads->ShowReward("Key");  // modes are matched exactly
    EXPECT_EQ(GameMaster::keyCount, 1);
    EXPECT_EQ(ads->pendingMode(), "");
    // Time was stopped at 0 above; it must run again even though nothing was granted.
    EXPECT_EQ(Time::timeScale, 2.0f);
    EXPECT_EQ(RewardRouting::Grant(""), RewardRouting::Result::NoSuchMode);
}

TEST_F(Rewards, ANormalBuildOnlyRemembersTheRequest) {
    GameMaster::keyCount = 1;
    ads->ShowReward("key");
    EXPECT_EQ(GameMaster::keyCount, 1);
    EXPECT_EQ(ads->pendingMode(), "key");
    ads->ShowReward("gift");  // a later request replaces it
    EXPECT_EQ(ads->pendingMode(), "gift");
    EXPECT_EQ(GameMaster::giftCount, 0);
}

TEST_F(Rewards, TheKeyRewardArrivesWithTheChestClosedToo) {
    GameMaster::keyCount = 0;
    EXPECT_EQ(RewardRouting::Grant("key"), RewardRouting::Result::Paid);
    EXPECT_EQ(GameMaster::keyCount, 3);
}

TEST_F(Rewards, TheInterAdTimerCountsOnlyWhileStarted) {
    EXPECT_FALSE(ads->ShowInterstitial());
    Seconds(1.0);
    EXPECT_EQ(ads->interstitialCheck, 0.0f);
    ads->SetInterTime(true);
    Seconds(1.0);
    EXPECT_NEAR(ads->interstitialCheck, 1.0f, 0.02f);
    ads->SetInterTime(true);  // keeps its value
    EXPECT_GT(ads->interstitialCheck, 0.9f);
    ads->SetInterTime(false);
    EXPECT_EQ(ads->interstitialCheck, 0.0f);
    Seconds(1.0);
    EXPECT_EQ(ads->interstitialCheck, 0.0f);
}
