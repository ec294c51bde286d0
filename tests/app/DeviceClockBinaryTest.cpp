// The device clock and the notification store as a user meets them: `--clock`, the save file's dump
// and `quorvel notifications DIR`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/android/LocalNotifications.h"
#include "platform/files/DataFolder.h"
#include "support/DeviceClockFixture.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
// Runs the game binary with chosen clocks and checks its exit status, its output and what it
// leaves in a data folder. Run plays a short session under a given clock, and Tasks reads the
// daily set back through the binary's own save dump. Runs within a test share one folder, which is
// how a later session meets the set an earlier one saved.
class DeviceClockBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a missing binary counts as
        // skipped, not failed.
        if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    }
    // The daily-task members of the main save file.
    nlohmann::json Tasks() {
        // The slash binds tighter than the plus signs, so the path is joined first and then
        // quoted.
        const QuorvelRun dump = QuorvelRun::Of("save dump '" + dir / "Quorvel.dat" + "'");
        EXPECT_EQ(dump.status, 0) << dump.err;
        const auto root = nlohmann::json::parse(dump.out, nullptr, false);
        // With exceptions off, output that is not JSON gives a discarded value, which the next
        // line turns into null.
        if (root.is_discarded()) return {};
        return {{"date", root["taskStartDate"]["date"]},
                {"kind", root["taskStartDate"]["kind"]},
                {"tasks", root["tasks"]}};
    }
    std::string Run(const std::string& clock) {
        // The seed is the same in every run, so only the clock and the files already in the folder
        // differ.
        const QuorvelRun r = QuorvelRun::Of("--headless --fast --seconds 5 --seed 3 --clock " + clock +
                                            " --data-dir '" + dir.path() + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.err;
    }
    TempDir dir;
};

TEST_F(DeviceClockBinaryTest, ADayLaterTheSaveFileHoldsANewSet) {
    Run("2027-01-05T08:00:00Z");
    const nlohmann::json first = Tasks();
    // The prefix leaves the last digit of the seconds open: 08:00:00 to 08:00:09 all pass.
    EXPECT_EQ(first["date"].get<std::string>().rfind("2027-01-05T08:00:0", 0), 0u) << first.dump();
    EXPECT_EQ(first["kind"], "Utc");
    EXPECT_EQ(first["tasks"].size(), 4u) << first.dump();

    // An hour later the set stands; a day later it is replaced.
    Run("2027-01-05T10:00:00+01:00");
    // 10:00 at +01:00 is 09:00 UTC, one hour after the first run; date, kind and tasks must all be
    // unchanged.
    EXPECT_EQ(Tasks(), first);
    Run("2027-01-06T08:00:00Z");
    const nlohmann::json next = Tasks();
    EXPECT_EQ(next["date"].get<std::string>().rfind("2027-01-06T08:00:0", 0), 0u) << next.dump();
}

TEST_F(DeviceClockBinaryTest, ABadClockIsRefusedWithOneLine) {
    // In turn: no time of day, no UTC offset, no date at all, and a day the calendar lacks.
    for (const char* clock : {"2027-01-05", "2027-01-05T08:00:00", "tomorrow", "2027-02-30T08:00:00Z"}) {
        SCOPED_TRACE(clock);
        const QuorvelRun r = QuorvelRun::Of(std::string("--headless --fast --seconds 1 --clock ") + clock +
                                            " --data-dir '" + dir.path() + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("quorvel: --clock ", 0), 0u) << r.err;
        // The first newline must also be the last character. Empty output would pass here, as both
        // sides wrap to the same value, but the prefix check above refuses it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST_F(DeviceClockBinaryTest, TheNotificationsCommandListsWhatIsPendingAndRefusesADamagedStore) {
    EXPECT_EQ(QuorvelRun::Of("notifications '" + dir.path() + "'").out, "no notifications\n");
    {
        const DeviceClockFixture clock;
        DataFolder::SetPath(dir.path());
        LocalNotifications::RegisterNotificationChannel({"daily", "Daily Events", "Daily notifications", 3});
        LocalNotifications::SendNotification(
            {"Hey Sorter,", "New missions are ready! Need you to be done.",
             DateTime::FromCivil(2027, 1, 6, 7, 50, 0, DateTimeKind::Utc).value()},
            "daily");
    }
    const QuorvelRun r =
        QuorvelRun::Of("--clock 2027-01-05T09:00:00+01:00 notifications '" + dir.path() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The clock's 09:00 at +01:00 is 08:00 UTC, so 07:50 UTC the next day is 23:50:00 away and
    // reads 08:50 local.
    EXPECT_EQ(
        r.out,
        "channel daily \"Daily Events\" importance 3: Daily notifications\n"
        "pending 1 on daily at 2027-01-06T07:50:00Z (local 2027-01-06T08:50:00) in 23:50:00: Hey Sorter, "
        "New missions are ready! Need you to be done.\n");

    // The text breaks off after the key, so it cannot parse; that must be an error, not an empty
    // list.
    ASSERT_TRUE(DataFolder::WriteAtomic("/notifications.json", std::string("{\"nextId\": ")));
    const QuorvelRun damaged = QuorvelRun::Of("notifications '" + dir.path() + "'");
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("is damaged"), std::string::npos) << damaged.err;
    // A folder that does not exist is an error too, unlike the existing but empty one at the
    // start.
    EXPECT_EQ(QuorvelRun::Of("notifications '" + dir / "nowhere" + "'").status, 1);
}
}  // namespace
