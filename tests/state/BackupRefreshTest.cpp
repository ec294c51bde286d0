// The backup save file as the player's safety net: refreshed from every main file that loads, never
// winning with a date from the future, and never a reason to read gigabytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "StateTest.h"
#include "platform/log/Debug.h"

namespace {
class BackupRefresh : public StateTest {
protected:
    // A new process: a fresh engine and the start values, then the first scene's GameMaster.
    void Relaunch() {
        Restart();
        GameMaster::_Instance = nullptr;
        GameMaster::RestoreStartValues();
        StartGameMaster();
    }
    void WriteSparse(const std::string& name, off_t size) {
        const int fd = ::open(DataFolder::PathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
};
}  // namespace

// A player killed after every level: each start must copy the main file, so that a damaged main later
// costs them the last session and not every level since the first launch.
TEST_F(BackupRefresh, ADamagedMainFileCostsAtMostTheLastSession) {
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        Relaunch();
        ASSERT_EQ(GameMaster::level, round + 1);
        GameMaster::level += 1;
        GameMaster::coin += 10;
        GameMaster::_Instance->Save();
    }
    ASSERT_TRUE(DataFolder::WriteAtomic(kMain, std::string("damaged")));
    Relaunch();
    EXPECT_EQ(GameMaster::level, kRounds) << "the state the last session started from";
    EXPECT_EQ(GameMaster::coin, 10 * (kRounds - 1));
    EXPECT_EQ(MustRead(kMain).level, kRounds) << "and the main file is whole again";
}

TEST_F(BackupRefresh, TheBackupIsAByteCopyOfTheMainFileThatLoaded) {
    WriteRecord(kMain, RecordFrom(2, 120, 7));
    WriteRecord(kBackup, RecordFrom(30, 5, 1));
    const auto mainBytes = *DataFolder::Read(kMain);
    StartGameMaster();
    EXPECT_EQ(GameMaster::level, 7);
    EXPECT_EQ(*DataFolder::Read(kBackup), mainBytes) << "same bytes, so the same lastSaveDate";
    // A copy is never newer than its main file, so the next start keeps the main file.
    GameMaster::coin = 130;
    GameMaster::_Instance->Save();
    Relaunch();
    EXPECT_EQ(GameMaster::coin, 130);
}

TEST_F(BackupRefresh, ADamagedBackupIsRepairedAndNotWarnedAboutAgain) {
    WriteRecord(kMain, RecordFrom(1, 40, 3));
    ASSERT_TRUE(DataFolder::WriteAtomic(kBackup, std::string("\x00\x01\xFF", 3)));
    {
        LogCapture log;
        StartGameMaster();
        EXPECT_TRUE(log.ContainsPrefix("The backup save file cannot be read: "));
    }
    EXPECT_EQ(MustRead(kBackup).coin, 40);
    LogCapture log;
    Relaunch();
    EXPECT_FALSE(log.ContainsPrefix("The backup save file cannot be read: "));
    EXPECT_EQ(GameMaster::coin, 40);
}

// Written before the main file was read, a fresh backup held the start values with today's date and
// won over the player's real progress.
TEST_F(BackupRefresh, ADeletedBackupCostsNothing) {
    WriteRecord(kMain, RecordFrom(1, 500, 9));
    StartGameMaster();
    EXPECT_EQ(GameMaster::level, 9);
    EXPECT_EQ(GameMaster::coin, 500);
    EXPECT_EQ(MustRead(kMain).coin, 500);
    EXPECT_EQ(MustRead(kBackup).coin, 500);
}

// A clock set forward once, then back, leaves a backup dated in the future.
struct FutureCase {
    const char* name;
    double backupDaysAgo;  // negative: after now
    bool mainReadable;
    int expectedCoin;
};
void PrintTo(const FutureCase& c, std::ostream* os) {
    *os << c.name;
}
class FutureBackup : public BackupRefresh, public ::testing::WithParamInterface<FutureCase> {};

TEST_P(FutureBackup, DoesNotWinOverAReadableMainFile) {
    const FutureCase& c = GetParam();
    if (c.mainReadable)
        WriteRecord(kMain, RecordFrom(1.0 / 24, 120, 7));
    else
        ASSERT_TRUE(DataFolder::WriteAtomic(kMain, std::string("damaged")));
    WriteRecord(kBackup, RecordFrom(c.backupDaysAgo, 5, 2));
    StartGameMaster();
    EXPECT_EQ(GameMaster::coin, c.expectedCoin);
    EXPECT_EQ(MustRead(kMain).coin, c.expectedCoin);
    // Every later start agrees.
    Relaunch();
    EXPECT_EQ(GameMaster::coin, c.expectedCoin);
}

INSTANTIATE_TEST_SUITE_P(Cases, FutureBackup,
                         ::testing::Values(FutureCase{"ADayAhead", -1, true, 120},
                                           FutureCase{"AYearAhead", -365, true, 120},
                                           FutureCase{"ThreeCenturiesAhead", -365.0 * 300, true, 120},
                                           FutureCase{"OlderThanTheMainFileLoses", 1.0 / 12, true, 120},
                                           FutureCase{"NewerAndInThePastWins", 1.0 / 48, true, 5},
                                           FutureCase{"AheadWithADamagedMainIsAllThereIs", -365, false, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sparse files: nothing on disk, but reading one whole took 64 GB (abort) or 3 GB and 8 s of start-up.
TEST_F(BackupRefresh, AHugeMainFileIsDamagedAndAHugeBackupIsRepaired) {
    WriteRecord(kBackup, RecordFrom(3, 321, 9));
    WriteSparse(kMain, off_t{64} << 30);
    {
        LogCapture log;
        StartGameMaster();
        EXPECT_TRUE(log.ContainsPrefix("========== Exception is : "));
    }
    EXPECT_EQ(GameMaster::coin, 321);
    EXPECT_EQ(MustRead(kMain).coin, 321);

    WriteSparse(kBackup, off_t{3} << 30);
    Relaunch();
    EXPECT_EQ(GameMaster::coin, 321);
    EXPECT_EQ(MustRead(kBackup).coin, 321);
}
