/*
 * Runs the static LocalNotifications service against a real file in a temporary data folder and a
 * device clock that the tests move by hand. The tests schedule notifications relative to that
 * clock, then compare three views: what is still pending, what a delivery returns, and what the
 * file holds. The damage test also tells the two ways of reading apart: ReadFile only reports an
 * error, while the service's own calls put a usable file in place of a bad one.
 */
#include "platform/android/LocalNotifications.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/DataFolder.h"
#include "platform/log/Debug.h"
#include "support/DeviceClockFixture.h"
#include "support/TempDir.h"

namespace {
class LocalNotificationsTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so dir already exists here and the service writes
    // into this test's own folder.
    LocalNotificationsTest() { DataFolder::SetPath(dir.path()); }

    // The span counts from the device clock's local time at the moment of the call, so a later
    // Pass moves the clock towards the fire time.
    static LocalNotification In(TimeSpan span, const std::string& title = "Title") {
        return {title, "Text", DeviceClock::Now().Add(span)};
    }
    // A missing file and an empty one both come back as an empty string.
    static std::string FileText() {
        const auto bytes = DataFolder::Read(LocalNotifications::kFileName);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    static void Register() {
        LocalNotifications::RegisterNotificationChannel({"daily", "Daily Events", "Daily", 3});
    }

    TempDir dir;
    DeviceClockFixture clock;
};

TEST_F(LocalNotificationsTest, ScheduledNotificationsAreKeptInTheDataFolderAndCancelledTogether) {
    Register();
    Register();  // again: the same channel, not a second one
    const int first = LocalNotifications::SendNotification(In(TimeSpan(2, 0, 0), "later"), "daily");
    // Sent second but due first, so the order of Pending() further down shows sorting by fire time
    // and not by call.
    const int second = LocalNotifications::SendNotification(In(TimeSpan(1, 0, 0), "sooner"), "daily");
    EXPECT_NE(first, second);

    // What a restart reads back is the file alone.
    std::string error;
    const auto store = LocalNotifications::ReadFile(dir / "notifications.json", error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->channels.size(), 1u);
    EXPECT_EQ(store->channels[0].name, "Daily Events");
    const auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].title, "sooner");
    // A local fire time is held in UTC: the fixture's zone is one hour ahead.
    EXPECT_EQ(pending[0].fireTimeUtc, DeviceClockFixture::Now().Add(TimeSpan(1, 0, 0)));
    // The local fire time is UTC now plus two hours, one for the zone and one for the span; taking
    // the zone off leaves UTC now plus one.
    EXPECT_EQ(pending[0].fireTimeUtc.Kind(), DateTimeKind::Utc);

    LocalNotifications::CancelAllNotifications();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    // Cancelling drops the notifications but keeps the channel, so the send at the end needs no
    // new registration.
    EXPECT_EQ(LocalNotifications::Store().channels.size(), 1u);
    // Written by replacing the file: no temporary file is left beside it.
    int files = 0;
    // The bool adds 1 for a regular file and 0 for anything else, so a leftover temporary file
    // would make the count 2.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // Ids are not given twice, even after a cancel.
    EXPECT_GT(LocalNotifications::SendNotification(In(TimeSpan(0, 1, 0)), "daily"), second);
}

TEST_F(LocalNotificationsTest, ANotificationShowsOnceWhenItsTimeComesAndOnlyOnARegisteredChannel) {
    Register();
    LocalNotifications::SendNotification(In(TimeSpan(0, 0, 10), "daily reminder"), "daily");
    // Due before the valid one, so the delivery below has to get past a refused notification to
    // reach a good one.
    LocalNotifications::SendNotification(In(TimeSpan(0, 0, 5), "lost"), "nowhere");
    // At 4 s neither the 5 s nor the 10 s notification is due.
    DeviceClockFixture::Pass(0, 0, 4);
    EXPECT_TRUE(LocalNotifications::DeliverDue().empty());

    // Capture starts after both sends, so the warning matched below comes from delivery and not
    // from SendNotification.
    LogCapture log;
    // 4 + 6 brings the clock to exactly 10 s, so a notification counts as due at its fire time and
    // not only after it.
    DeviceClockFixture::Pass(0, 0, 6);
    const auto shown = LocalNotifications::DeliverDue();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "daily reminder");
    EXPECT_TRUE(log.ContainsPrefix("LocalNotifications: no channel \"nowhere\" is registered"));
    EXPECT_TRUE(LocalNotifications::DeliverDue().empty());
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    // Shown ones stay until the app cancels them.
    EXPECT_EQ(LocalNotifications::Store().notifications.size(), 2u);
}

TEST_F(LocalNotificationsTest, ADamagedFileIsReplacedWithAWarning) {
    // Each sample breaks the format in its own way: unparsable text, a wrong top-level type, a
    // missing or zero nextId, an object for a list, bad entries, and fire ticks that are negative
    // or too large for 64 bits.
    const char* damaged[] = {
        "",
        "not json",
        "[]",
        R"({"channels": [], "notifications": []})",
        R"({"nextId": 0, "channels": [], "notifications": []})",
        R"({"nextId": 1, "channels": {}, "notifications": []})",
        R"({"nextId": 1, "channels": [{"id": 5}], "notifications": []})",
        R"({"nextId": 1, "channels": [], "notifications": [1]})",
        R"({"nextId": 1, "channels": [], "notifications": [{"id": 1, "channel": "daily", "title": "t",
            "text": "x", "fireTicks": -5, "shown": false}]})",
        R"({"nextId": 1, "channels": [], "notifications": [{"id": 1, "channel": "daily", "title": "t",
            "text": "x", "fireTicks": 99999999999999999999, "shown": false}]})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Overwrites the file that the service repaired in the previous round, so each sample
        // starts from damage.
        ASSERT_TRUE(DataFolder::WriteAtomic(LocalNotifications::kFileName, std::string(text)));
        std::string error;
        EXPECT_FALSE(LocalNotifications::ReadFile(dir / "notifications.json", error));
        EXPECT_FALSE(error.empty());
        // A tool's read leaves the file as it is; the service replaces it.
        EXPECT_EQ(FileText(), text);
        LogCapture log;
        // A plain query is enough to make the service load the file, log the warning and write the
        // replacement.
        EXPECT_TRUE(LocalNotifications::Pending().empty());
        EXPECT_TRUE(log.ContainsPrefix("LocalNotifications: /notifications.json is damaged ("));
        // Reading from disk again shows that the replacement was written and not just held in
        // memory.
        EXPECT_TRUE(LocalNotifications::ReadFile(dir / "notifications.json", error)) << error;
    }
    // After the replacement the service works as on a fresh device.
    Register();
    LocalNotifications::SendNotification(In(TimeSpan(0, 1, 0)), "daily");
    EXPECT_EQ(LocalNotifications::Pending().size(), 1u);
}

TEST_F(LocalNotificationsTest, AHandEditedFileWithReusedIdsStillGivesNewOnes) {
    ASSERT_TRUE(
        DataFolder::WriteAtomic(LocalNotifications::kFileName, std::string(R"({"nextId": 1, "channels": [],
        "notifications": [{"id": 7, "channel": "daily", "title": "t", "text": "x", "fireTicks": 0, "shown": false}]})")));
    // The stored nextId of 1 is behind the highest id in use, 7, so the next id is 7 + 1 = 8. The
    // entry's fireTicks of 0 is accepted, unlike the -5 above.
    EXPECT_EQ(LocalNotifications::SendNotification(In(TimeSpan(0, 1, 0)), "daily"), 8);
}
}  // namespace
