/*
 * Checks how GameMaster, whose state lives in static members, starts up, saves, loads and reports
 * failures, using real files in the test's own folder. A typical test writes a main file, a backup
 * or both, calls StartGameMaster, then compares the static members and the files left behind.
 * Because the statics outlive a GameMaster object, tests that start or load twice call
 * RestoreStartValues in between, so that a value can be traced to a file. Writing happens on a
 * separate thread, so tests that look at a save's outcome through the log or the failure notice
 * call SaveWriter::Wait first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "StateTest.h"
#include "platform/files/SaveWriter.h"
#include "platform/log/Debug.h"
#include "state/GameMaster.h"

namespace {
// The state of a player with no save. The level starts at 1 and vibration and sound at true; the
// other values checked are zero, false or empty. An ASSERT that fails here returns from this
// helper alone, and the calling test carries on.
void ExpectStartValues() {
    EXPECT_EQ(GameMaster::level, 1);
    EXPECT_TRUE(GameMaster::vibration);
    EXPECT_TRUE(GameMaster::sfx);
    // The loop compares copies, so a failure prints the wrong number but not the member it came
    // from.
    for (int v : {GameMaster::bonusLevelCount, GameMaster::coin, GameMaster::sessionCoin, GameMaster::gem,
                  GameMaster::keyCount, GameMaster::bombCount, GameMaster::magnetCount, GameMaster::handCount,
                  GameMaster::levelMaxObjCount, GameMaster::levelObjCount, GameMaster::currentTheme,
                  GameMaster::currentSpecialIterator, GameMaster::giftBoxCount, GameMaster::giftCount})
        EXPECT_EQ(v, 0);
    for (bool b : {GameMaster::shopTutorial, GameMaster::haveFruitInNext, GameMaster::fruitIsDone,
                   GameMaster::noAd, GameMaster::rate, GameMaster::magnetTut, GameMaster::taskCollected,
                   GameMaster::notifAsked, GameMaster::notifAllowed})
        EXPECT_FALSE(b);
    EXPECT_EQ(GameMaster::specialOwn.Count(), 0);
    EXPECT_EQ(GameMaster::themeOwn.Count(), 0);
    // These two are held through pointers, unlike the lists above, so the check has to stop here
    // before they are followed.
    ASSERT_TRUE(GameMaster::keyObjOwn && GameMaster::VIPOwn);
    EXPECT_EQ(GameMaster::keyObjOwn->Count(), 0);
    EXPECT_EQ(GameMaster::VIPOwn->Count(), 0);
    EXPECT_EQ(GameMaster::tasks.Count(), 0);
    EXPECT_EQ(GameMaster::taskStartDate.Ticks(), 0);
}
}  // namespace

using GameMasterStartup = StateTest;

TEST_F(GameMasterStartup, FirstLaunchWritesBothFilesWithTheStartValues) {
    StartGameMaster();
    ASSERT_TRUE(DataFolder::Exists(kMain));
    ASSERT_TRUE(DataFolder::Exists(kBackup));
    ExpectStartValues();
    const PlayerData main = MustRead(kMain);
    EXPECT_EQ(main.level, 1);
    EXPECT_EQ(main.bonusLevelCount, 0);
    EXPECT_EQ(main.lastSaveDate.Kind(), DateTimeKind::Local);
    // Main may carry the same date as the backup but not an older one, since a newer backup would
    // win at the next launch.
    EXPECT_GE(main.lastSaveDate, MustRead(kBackup).lastSaveDate);
}

TEST_F(GameMasterStartup, NormalLaunchAdoptsTheMainFileAndIgnoresTheOlderBackup) {
    // RecordFrom takes the age in days, then coins and level: 1.0 / 24 is one hour old, against 30
    // days for the backup.
    WriteRecord(kMain, RecordFrom(1.0 / 24, 120, 7));
    WriteRecord(kBackup, RecordFrom(30, 5, 1));
    StartGameMaster();
    EXPECT_EQ(GameMaster::coin, 120);
    EXPECT_EQ(GameMaster::level, 7);
    // The main file loaded well, so the backup becomes its copy.
    EXPECT_EQ(*DataFolder::Read(kBackup), *DataFolder::Read(kMain));
}

// A damaged main file falls back to a backup that reads, however long the player was away; only with no
// readable backup does the player start afresh.
struct DamagedCase {
    const char* name;
    // An empty vector still creates a file, one of zero length. That is a damaged save, not a
    // deleted one.
    std::vector<uint8_t> mainBytes;
    double backupDaysAgo;  // NaN: a backup that does not read
    bool backupAdopted;
};
// GoogleTest finds this by its name and signature and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedMain : public StateTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedMain, AdoptsABackupThatReadsWhateverItsAge) {
    const DamagedCase& c = GetParam();
    // NaN compares unequal even to itself, so the marker has to be tested with isnan and not with
    // ==.
    if (std::isnan(c.backupDaysAgo))
        ASSERT_TRUE(DataFolder::WriteAtomic(kBackup, std::string("not a save")));
    else
        WriteRecord(kBackup, RecordFrom(c.backupDaysAgo, 321, 9));
    ASSERT_TRUE(DataFolder::WriteAtomic(kMain, c.mainBytes));
    // Capturing starts after both files are in place, so the line looked for below comes from the
    // launch.
    LogCapture log;
    StartGameMaster();
    EXPECT_TRUE(log.ContainsPrefix("========== Exception is : "));
    if (c.backupAdopted) {
        EXPECT_EQ(GameMaster::coin, 321);
        EXPECT_EQ(GameMaster::level, 9);
        // Adopting the backup also repairs the main file on disk, not just the values in memory.
        EXPECT_EQ(MustRead(kMain).coin, 321);
    } else {
        EXPECT_EQ(GameMaster::coin, 0);
        EXPECT_EQ(GameMaster::level, 1);
        // The damaged file stays until the next save replaces it with the held state.
        EXPECT_EQ(*DataFolder::Read(kMain), c.mainBytes);
        GameMaster::_Instance->Save();
        EXPECT_EQ(MustRead(kMain).level, 1);
    }
}

// Ages of 3, 11 and 400 days give the same result, so a limit on the backup's age would break
// these cases. Only a backup that does not read changes the outcome. The last argument turns each
// name into part of a test name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedMain,
    ::testing::Values(DamagedCase{"EmptyMainBackup3DaysOld", {}, 3, true},
                      DamagedCase{"GarbageMainBackup3DaysOld", {0x00, 0x01, 0xFF, 0x13, 0x37}, 3, true},
                      DamagedCase{"EmptyMainBackup11DaysOld", {}, 11, true},
                      DamagedCase{"GarbageMainBackup11DaysOld", {0x00, 0x01, 0xFF, 0x13, 0x37}, 11, true},
                      DamagedCase{"EmptyMainBackup400DaysOld", {}, 400, true},
                      DamagedCase{"EmptyMainUnreadableBackup", {}, std::nan(""), false},
                      DamagedCase{"GarbageMainUnreadableBackup", {0x00, 0x01, 0xFF}, std::nan(""), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder at a save file's name failed every save of the session, only logged.
TEST_F(GameMasterStartup, AFolderAtTheMainFilesNameIsMovedAsideAndTheSessionSaves) {
    for (const bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        // Each round needs an empty folder. The first round leaves a save file where the next
        // directory has to go, and a moved folder whose name would push the second one to a
        // numbered name.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path() + "/Quorvel.dat/inside");
        if (withBackup) WriteRecord(kBackup, RecordFrom(2, 321, 9));
        // The first round ends with 555 coins in the static member. Without this reset the second
        // round, which has no file to load from, could not expect 0.
        GameMaster::RestoreStartValues();
        LogCapture log;
        StartGameMaster();
        EXPECT_EQ(GameMaster::coin, withBackup ? 321 : 0);
        EXPECT_TRUE(log.Contains("========== Exception is : " + DataFolder::PathOf(kMain) +
                                 " is not a file; moved to " + DataFolder::PathOf(kMain) + ".damaged"));
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Quorvel.dat.damaged/inside"))
            << "what was there is kept";
        GameMaster::coin = 555;
        GameMaster::_Instance->Save();
        // The save is handed to the writer thread, so wait until it has finished before reading
        // the file and asking for the failure notice.
        SaveWriter::Wait();
        EXPECT_EQ(MustRead(kMain).coin, 555);
        EXPECT_FALSE(GameMaster::TakeSaveFailedNotice());
        // Ends the session before the next round, because a GameMaster that is still alive would
        // stay and the newly started one would be destroyed.
        Restart();
    }
}

TEST_F(GameMasterStartup, AFolderAtTheBackupsNameIsMovedAsideAndTheBackupWritten) {
    WriteRecord(kMain, RecordFrom(1, 77, 4));
    std::filesystem::create_directories(dir.path() + "/QuorvelBackup.dat");
    // The first choice of name is already taken, so the folder in the way must go to the same name
    // with -2 added.
    std::filesystem::create_directories(dir.path() + "/QuorvelBackup.dat.damaged");
    StartGameMaster();
    SaveWriter::Wait();
    EXPECT_EQ(GameMaster::coin, 77);
    EXPECT_EQ(MustRead(kBackup).coin, 77);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/QuorvelBackup.dat.damaged-2"))
        << "an earlier one keeps its name";
    EXPECT_FALSE(GameMaster::TakeSaveFailedNotice());
}

TEST_F(GameMasterStartup, OnlyTheMainFileDeletedAdoptsTheBackupAndRewritesMain) {
    StartGameMaster();  // first launch writes both files
    // The 999 coins go to the main file alone. The backup still holds the 0 coins of the first
    // launch, which is what the restart must find once main is deleted.
    GameMaster::coin = 999;
    GameMaster::_Instance->Save();
    ASSERT_TRUE(DataFolder::Delete(kMain));

    Restart();
    // Clears the 999 still held in memory, so it cannot be mistaken for a loaded value.
    GameMaster::RestoreStartValues();
    StartGameMaster();
    EXPECT_EQ(GameMaster::coin, 0) << "the backup holds the launch that wrote it";
    ASSERT_TRUE(DataFolder::Exists(kMain));
    EXPECT_EQ(MustRead(kMain).coin, 0);
    EXPECT_NE(GameMaster::lastSaveDate.Ticks(), 0);
}

// When both files read, the later save date decides. The backup is one day old and main two, so 20
// coins and level 4 win and are written over main's 10 and 3.
TEST_F(GameMasterStartup, BackupNewerThanMainWinsAndReplacesMain) {
    WriteRecord(kMain, RecordFrom(2, 10, 3));
    WriteRecord(kBackup, RecordFrom(1, 20, 4));
    StartGameMaster();
    EXPECT_EQ(GameMaster::coin, 20);
    EXPECT_EQ(MustRead(kMain).coin, 20);
    EXPECT_EQ(MustRead(kMain).level, 4);
}

TEST_F(GameMasterStartup, ASecondGameMasterIsDestroyedAndTheFirstStays) {
    GameMaster* first = StartGameMaster();
    GameMaster* second = StartGameMaster();
    // Lets a frame pass so the removal of the second object can take effect. Its pointer must not
    // be followed after this.
    Frames(1);
    EXPECT_EQ(GameMaster::_Instance.get(), first);
    EXPECT_TRUE(first->gameObject->dontDestroyOnLoad);
    EXPECT_EQ(world().Find("GameMaster"), first->gameObject);
    (void)second;
}

TEST_F(GameMasterStartup, RemoveFileDeletesBothFilesAndTheObject) {
    StartGameMaster();
    GameMaster::_Instance->RemoveFile();
    // The object is expected to be gone after one frame, not straight after the call.
    Frames(1);
    EXPECT_FALSE(DataFolder::Exists(kMain));
    EXPECT_FALSE(DataFolder::Exists(kBackup));
    EXPECT_FALSE(GameMaster::_Instance);
}

using GameMasterRecord = StateTest;

TEST_F(GameMasterRecord, SaveIntoARecordStampsNowButLeavesTheHeldDateAlone) {
    GameMaster* gm = StartGameMaster();
    // Five days back is far enough from now that a save which touched the held date would show.
    const DateTime held = DateTime::Now().AddDays(-5);
    GameMaster::lastSaveDate = held;
    GameMaster::coin = 42;
    GameMaster::specialOwn = nrbf::List<int>{3, 1};
    PlayerData data;
    // Taken before the save to give the stamp a lower bound, since its exact value cannot be
    // known.
    const DateTime before = DateTime::Now();
    gm->Save(data);
    EXPECT_EQ(GameMaster::lastSaveDate, held);
    EXPECT_GE(data.lastSaveDate, before);
    EXPECT_EQ(data.lastSaveDate.Kind(), DateTimeKind::Local);
    EXPECT_EQ(data.coin, 42);
    EXPECT_EQ(data.specialOwn, (nrbf::List<int>{3, 1}));
}

// Each value set here differs from its start value, vibration being false for that reason, so a
// field lost on the way shows up. They also stay within the limits applied on loading: 2 keys of
// at most 3, and a gift gauge of 14 of at most 40.
TEST_F(GameMasterRecord, SaveRoundTripsEveryField) {
    GameMaster* gm = StartGameMaster();
    GameMaster::level = 12;
    GameMaster::bonusLevelCount = 1;
    GameMaster::coin = 5000;
    GameMaster::keyCount = 2;
    GameMaster::giftBoxCount = 14;
    GameMaster::giftCount = 3;
    GameMaster::vibration = false;
    GameMaster::notifAllowed = true;
    GameMaster::themeOwn = nrbf::List<int>{0, 2};
    GameMaster::tasks =
        nrbf::List<TaskObject>{TaskObject{TaskMode::objectCollect, 30, 4, false, static_cast<Models>(12)}};
    GameMaster::taskStartDate = DateTime::UtcNow();
    gm->Save();
    const auto expected = GameMaster::taskStartDate;
    // Wipes the statics between saving and loading, so what is checked below can only have come
    // from the file.
    GameMaster::RestoreStartValues();
    gm->Load();
    EXPECT_EQ(GameMaster::level, 12);
    EXPECT_EQ(GameMaster::bonusLevelCount, 1);
    EXPECT_EQ(GameMaster::coin, 5000);
    EXPECT_EQ(GameMaster::keyCount, 2);
    EXPECT_EQ(GameMaster::giftBoxCount, 14);
    EXPECT_EQ(GameMaster::giftCount, 3);
    EXPECT_FALSE(GameMaster::vibration);
    EXPECT_TRUE(GameMaster::notifAllowed);
    EXPECT_EQ(GameMaster::themeOwn, (nrbf::List<int>{0, 2}));
    ASSERT_EQ(GameMaster::tasks.Count(), 1);
    EXPECT_EQ(GameMaster::tasks[0].maxCount, 30);
    EXPECT_EQ(GameMaster::tasks[0].objModel, static_cast<Models>(12));
    EXPECT_EQ(GameMaster::taskStartDate, expected);
}

TEST_F(GameMasterRecord, SavingFlagSkipsTheWrite) {
    GameMaster* gm = StartGameMaster();
    const auto before = *DataFolder::Read(kMain);
    gm->saving = true;
    // A changed coin count makes a write visible: had the save gone through, the bytes would
    // differ from the copy taken above.
    GameMaster::coin = 77;
    gm->Save();
    EXPECT_EQ(*DataFolder::Read(kMain), before);
}

struct LanguageCase {
    // The locale is the input; the culture and the currency sign are the expected results.
    const char* name;
    const char* systemLocale;
    const char* culture;
    const char* dollar;
};
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class Language : public StateTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Language, SystemLanguagePicksTheCultureAndTheCurrencySign) {
    const LanguageCase& c = GetParam();
    GameMaster* gm = StartGameMaster();
    // Startup is already over, so the override takes effect through the explicit SetLanguage call
    // that follows.
    Localization::OverrideSystemLanguage(c.systemLocale);
    gm->SetLanguage();
    EXPECT_EQ(Localization::loadedCultureCode(), c.culture);
    EXPECT_EQ(GameMaster::GetDollarSign(), c.dollar);
}

// Chinese with a script or a region, as in zh-Hant or zh_TW, loads zh-CHS, for traditional as well
// as simplified. A bare zh has neither and falls back to English and the dollar, just as fr_FR
// does.
INSTANTIATE_TEST_SUITE_P(
    Cases, Language,
    ::testing::Values(LanguageCase{"Simplified", "zh-Hans", "zh-CHS", "<size=80%>\xEF\xBF\xA5</size>"},
                      LanguageCase{"SimplifiedByRegion", "zh_CN.UTF-8", "zh-CHS",
                                   "<size=80%>\xEF\xBF\xA5</size>"},
                      LanguageCase{"Traditional", "zh-Hant", "zh-CHS", "<size=80%>\xEF\xBF\xA5</size>"},
                      LanguageCase{"TraditionalByRegion", "zh_TW", "zh-CHS", "<size=80%>\xEF\xBF\xA5</size>"},
                      LanguageCase{"GenericChinese", "zh", "en", "$"},
                      LanguageCase{"English", "en_US", "en", "$"},
                      LanguageCase{"French", "fr_FR", "en", "$"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameMasterRecord, AFailedWriteIsLoggedAndKeepsTheOldFile) {
    GameMaster* gm = StartGameMaster();
    const auto before = *DataFolder::Read(kMain);
    // Points the save at a folder that does not exist, so the write fails while the real main file
    // stays readable for comparison.
    gm->fileName = "/no-such-folder/Quorvel.dat";
    LogCapture log;
    GameMaster::coin = 5;
    gm->Save();
    // The write, and so its failure, happens on the writer thread.
    SaveWriter::Wait();
    EXPECT_TRUE(log.ContainsPrefix("Could not write the save file "));
    EXPECT_EQ(*DataFolder::Read(kMain), before);
    // The flag must be down again after a failure, because a save that finds it set writes nothing
    // and later saves would be skipped.
    EXPECT_FALSE(gm->saving);
}

// What a file may hold and the game still play: a level that wraps at the next win, a level that pours
// a million objects and never ends, more keys than the chest has icons.
struct ClampCase {
    const char* name;
    // A pointer to member picks the field to spoil in the record, and the held pointer names the
    // static member it is loaded into. Both must refer to the same value, or the case compares
    // unrelated numbers.
    int PlayerData::*field;
    int* held;
    int stored;
    int expected;
};
void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << c.name;
}
class LoadClamp : public StateTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(LoadClamp, BringsTheValueIntoWhatTheGameCanPlayAndLeavesTheFileAlone) {
    const ClampCase& c = GetParam();
    PlayerData d = RecordFrom(0.5, 10, 4);
    // Member access binds tighter than the pointer-to-member operator, so this reads as
    // d.*(c.field). The rest of the record stays valid, leaving one field to cause any correction.
    d.*c.field = c.stored;
    WriteRecord(kMain, d);
    const auto bytes = *DataFolder::Read(kMain);
    LogCapture log;
    StartGameMaster();
    EXPECT_EQ(*c.held, c.expected);
    EXPECT_EQ(*DataFolder::Read(kMain), bytes) << "the file keeps its bytes until the next save";
    // A line is logged exactly when the value was changed: a stored level of 5000 stays 5000 and
    // logs nothing, while 7 keys become 3 and are reported.
    EXPECT_EQ(log.ContainsPrefix("The save file's "), c.stored != c.expected);
}

// The cases go past both ends of the ranges. Levels are raised to at least 1 and the other fields
// to at least 0; the upper limits differ, such as 3 keys or 40 on the gift gauge. Coins may reach
// INT_MAX unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadClamp,
    ::testing::Values(
        ClampCase{"LevelIntMax", &PlayerData::level, &GameMaster::level, INT_MAX, GameMaster::kMaxLevel},
        ClampCase{"LevelZero", &PlayerData::level, &GameMaster::level, 0, 1},
        ClampCase{"LevelIntMin", &PlayerData::level, &GameMaster::level, INT_MIN, 1},
        ClampCase{"LevelInRange", &PlayerData::level, &GameMaster::level, 5000, 5000},
        ClampCase{"MillionObjectsLeft", &PlayerData::levelObjCount, &GameMaster::levelObjCount, 1'000'000,
                  GameMaster::kMaxLevelObjects},
        ClampCase{"NegativeObjectsLeft", &PlayerData::levelObjCount, &GameMaster::levelObjCount, -3, 0},
        ClampCase{"ObjectsOfTheLevel", &PlayerData::levelMaxObjCount, &GameMaster::levelMaxObjCount, 1 << 30,
                  GameMaster::kMaxLevelObjects},
        ClampCase{"NegativeCoins", &PlayerData::coin, &GameMaster::coin, -50, 0},
        ClampCase{"CoinsAtTheLimit", &PlayerData::coin, &GameMaster::coin, INT_MAX, INT_MAX},
        ClampCase{"NegativeSessionCoins", &PlayerData::sessionCoin, &GameMaster::sessionCoin, INT_MIN, 0},
        ClampCase{"SevenKeys", &PlayerData::keyCount, &GameMaster::keyCount, 7, 3},
        ClampCase{"NegativeBombs", &PlayerData::bombCount, &GameMaster::bombCount, -1, 0},
        ClampCase{"GiftGaugeOverfull", &PlayerData::giftBoxCount, &GameMaster::giftBoxCount, 1000, 40},
        ClampCase{"NegativeGifts", &PlayerData::giftCount, &GameMaster::giftCount, -9, 0},
        ClampCase{"BonusCountWraps", &PlayerData::bonusLevelCount, &GameMaster::bonusLevelCount, INT_MAX,
                  GameMaster::kMaxLevel}),
    [](const auto& info) { return std::string(info.param.name); });

using GameMasterFailures = StateTest;

// Permissions do not stop root, so the folder stands in for a read-only medium.
struct ReadOnlyFolder {
    // Tied to a scope, so the simulation is switched off again even when a failed ASSERT leaves
    // the test early and cannot leak into the next one.
    ReadOnlyFolder() { DataFolder::SimulateReadOnly(true); }
    ~ReadOnlyFolder() { DataFolder::SimulateReadOnly(false); }
};

TEST_F(GameMasterFailures, ADeleteThatFailsIsReportedNotPassedOffAsDone) {
    StartGameMaster();
    LogCapture log;
    // Starts as true so that the false expected below has to come from RemoveFile.
    bool removed = true;
    {
        // The inner block ends the read-only state before the checks run.
        ReadOnlyFolder readOnly;
        removed = GameMaster::_Instance->RemoveFile();
    }
    EXPECT_FALSE(removed);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.ContainsPrefix("The save file " + DataFolder::PathOf(kMain) + " could not be removed"));
    EXPECT_TRUE(DataFolder::Exists(kMain));
}

TEST_F(GameMasterFailures, AFailedSaveTellsThePlayerOnceASession) {
    StartGameMaster();
    // Lets the launch's own writes finish while the folder is still writable, so they cannot be
    // the failure reported later.
    SaveWriter::Wait();
    EXPECT_FALSE(GameMaster::TakeSaveFailedNotice());
    ReadOnlyFolder readOnly;
    GameMaster::_Instance->Save();
    SaveWriter::Wait();  // the failure is known once the writer has tried
    // Taking the notice also clears it, so the second call returns false with no save in between.
    EXPECT_TRUE(GameMaster::TakeSaveFailedNotice());
    EXPECT_FALSE(GameMaster::TakeSaveFailedNotice());
    // A second failed save must not raise the notice again; one message covers the whole session.
    GameMaster::_Instance->Save();
    SaveWriter::Wait();
    EXPECT_FALSE(GameMaster::TakeSaveFailedNotice()) << "every later save fails the same way";
}
