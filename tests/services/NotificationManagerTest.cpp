// The daily reminder in the real game scene: the question after the daily panel, the channel, and the
// one pending notification in the device's store, with the device clock held by the test.
#include <gtest/gtest.h>

#include <string>

#include "platform/android/LocalNotifications.h"
#include "platform/android/LocalNotificationsBanner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/DailyTasks.h"
#include "services/NotificationManager.h"
#include "state/GameSceneTest.h"
#include "support/DeviceClockFixture.h"

namespace {

class NotificationManagerTest : public GameSceneTest {
protected:
    // A start of the game on this device; the data folder is kept from one start to the next.
    void Start() {
        Restart();
        Configure({{"dailyTask", "true"}, {"keyChest", "true"}, {"juiceLevel", "true"}});
        LoadGameScene();
    }
    // A set made `ago` before now, so that its period has `left` to run.
    static void SetMadeWithLeft(TimeSpan left) {
        GameMaster::tasks = nrbf::List<TaskObject>();
        TaskObject t;
        t.mode = TaskMode::mainLevel;
        t.maxCount = 2;
        GameMaster::tasks.Add(t);
        GameMaster::taskStartDate = DeviceClockFixture::Now().Add(left - DailyTasks::kPeriod);
    }
    void Press(const std::string& path) {
        ClickAt(path);
        Frames(1);
    }
    // The daily panel shown and closed by its own control: the question comes the first time.
    void AskTheQuestion() {
        windows()->CloseStartPanel();
        level()->isGameStarted = true;
        windows()->ShowDailyPanel();
        Frames(1);
        Press("DailyPanel/Card/CloseButton");
        ASSERT_TRUE(windows()->notifPanel->activeSelf());
    }
    static std::vector<ScheduledNotification> Pending() { return LocalNotifications::Pending(); }

    DeviceClockFixture clock;
};

TEST_F(NotificationManagerTest, DecliningRecordsTheAnswerAndSchedulesNothing) {
    Start();
    AskTheQuestion();
    Press("NotifPanel/Card/NotNowButton");
    EXPECT_TRUE(GameMaster::notifAsked);
    EXPECT_FALSE(GameMaster::notifAllowed);
    EXPECT_FALSE(windows()->notifPanel->activeSelf());
    controller()->daily->CreateNewTasks();
    Start();
    const NotificationStore store = LocalNotifications::Store();
    EXPECT_TRUE(store.notifications.empty());
    EXPECT_TRUE(store.channels.empty());
}

TEST_F(NotificationManagerTest, AgreeingRegistersTheChannelAndTheReminderComesWithTheNextSet) {
    Start();
    AskTheQuestion();
    Press("NotifPanel/Card/AllowButton");
    EXPECT_TRUE(GameMaster::notifAllowed);
    EXPECT_TRUE(GameMaster::notifAsked);
    EXPECT_FALSE(windows()->notifPanel->activeSelf());
    EXPECT_FALSE(windows()->isWindowOpen);
    const PlayerData saved = MustRead(kMain);
    EXPECT_TRUE(saved.notifAllowed);
    EXPECT_TRUE(saved.notifAsked);
    const NotificationStore store = LocalNotifications::Store();
    ASSERT_EQ(store.channels.size(), 1u);
    EXPECT_EQ(store.channels[0].id, "daily");
    EXPECT_EQ(store.channels[0].name, "Daily Events");
    EXPECT_EQ(store.channels[0].description, "Daily notifications");
    EXPECT_EQ(store.channels[0].importance, 3);
    EXPECT_TRUE(store.notifications.empty());

    DeviceClockFixture::Pass(1, 0, 0);
    controller()->daily->CreateNewTasks();
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].channel, "daily");
    EXPECT_EQ(pending[0].title, "Hey Sorter,");
    EXPECT_EQ(pending[0].text, "New missions are ready! Need you to be done.");
    EXPECT_EQ(pending[0].fireTimeUtc, DeviceClockFixture::Now().Add(DailyTasks::kPeriod));
}

TEST_F(NotificationManagerTest, EveryStartLeavesOneReminderForTheEndOfTheCurrentPeriod) {
    GameMaster::notifAsked = GameMaster::notifAllowed = true;
    SetMadeWithLeft(TimeSpan(10, 5, 3));
    Start();
    DeviceClockFixture::Pass(0, 0, 30);
    Start();
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    // Scheduled 30 s later, with 30 s less left: the same moment.
    EXPECT_EQ(pending[0].fireTimeUtc, DeviceClockFixture::Now().Add(TimeSpan(10, 4, 33)));
}

TEST_F(NotificationManagerTest, AWaitLongerThanADayKeepsItsDays) {
    GameMaster::notifAsked = GameMaster::notifAllowed = true;
    // The device's date was set back five hours after the set was made.
    SetMadeWithLeft(TimeSpan(28, 50, 0));
    Start();
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].fireTimeUtc, DeviceClockFixture::Now().Add(TimeSpan(28, 50, 0)));
}

TEST_F(NotificationManagerTest, AReminderFiresAfterExactlyTheTimeLeftAndShowsAsABanner) {
    Start();
    NotificationManager::_Instance->RequestNotif();
    NotificationManager::_Instance->SendNotifDailyTask(10, 5, 3);
    ASSERT_EQ(Pending().size(), 1u);
    EXPECT_EQ(Pending()[0].fireTimeUtc, DeviceClockFixture::Now().Add(TimeSpan(10, 5, 3)));

    auto* banner = world().FindObjectOfType<LocalNotificationsBanner>();
    ASSERT_NE(banner, nullptr);
    DeviceClockFixture::Pass(10, 5, 2);
    Frames(70);
    EXPECT_FALSE(banner->banner->activeSelf());
    DeviceClockFixture::Pass(0, 0, 1);
    Frames(70);
    ASSERT_TRUE(banner->banner->activeSelf());
    EXPECT_EQ(banner->title->text, "Hey Sorter,");
    EXPECT_EQ(banner->text->text, "New missions are ready! Need you to be done.");
    EXPECT_TRUE(Pending().empty());
    // It stands a few seconds of real time, then goes.
    Frames(60 * 5);
    EXPECT_FALSE(banner->banner->activeSelf());
    EXPECT_EQ(banner->shownCount(), 1);
}

}  // namespace
