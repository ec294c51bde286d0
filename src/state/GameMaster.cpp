#include "state/GameMaster.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/files/DataFolder.h"
#include "platform/files/SaveWriter.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/thread/OutsideFlag.h"
#include "state/PlayerData.h"
#include "state/PlayerDataFile.h"

namespace {

// Raised on the writer thread; when that happens depends on the machine, so a recording keeps the frames
// the game takes it up in.
OutsideFlag gSaveFailedNoticeDue{"save-failed"};
std::atomic<bool> gSaveFailedNoticeShown{false};

nrbf::Result<PlayerData> ReadRecord(const std::string& name, std::vector<uint8_t>* bytesOut = nullptr) {
    std::string why;
    auto bytes = DataFolder::Read(name, &why);
    if (!bytes) return nrbf::Error{"could not read " + DataFolder::PathOf(name) + ": " + why};
    auto record = PlayerDataFile::Deserialize(*bytes);
    if (record && bytesOut) *bytesOut = std::move(*bytes);
    return record;
}

void Clamp(int& value, int low, int high, const char* name) {
    if (value >= low && value <= high) return;
    const int held = std::clamp(value, low, high);
    Debug::LogWarning("The save file's " + std::string(name) + " " + std::to_string(value) + " is outside " +
                      std::to_string(low) + " to " + std::to_string(high) + "; playing with " +
                      std::to_string(held));
    value = held;
}
}  // namespace

void GameMaster::Awake() {
    KeepFirst(_Instance, *this);
    MoveDamagedNamesAside();

    if (IsFileExists(fileNameBackup) && !IsFileExists(fileName)) {
        LoadBackUp();
    } else if (!IsFileExists(fileName)) {
        Save();
    }
    adoptedMainBytes_.reset();
    // A backup written now, before the main file is read, would hold the start values with today's
    // date and win over the main file below: a deleted backup would cost the player everything. The
    // main file's own copy takes its place once it has loaded.
    const bool backupMissing = !IsFileExists(fileNameBackup);
    Load();
    if (backupMissing && !adoptedMainBytes_) SaveBackUp();
    LoadBackUp();
    RefreshBackUp();
    SetLanguage();
}

// A folder (or anything else that is no file) at a save file's name fails every save of the session. It
// is damage like a file that does not read: moved out of the way, it leaves the name to the start-up
// below, which adopts the other file or writes the start values.
void GameMaster::MoveDamagedNamesAside() {
    for (const std::string* name : {&fileName, &fileNameBackup}) {
        std::string why;
        const std::string moved = DataFolder::MoveAsideIfNotAFile(*name, &why);
        if (!moved.empty())
            Debug::Log("========== Exception is : " + DataFolder::PathOf(*name) +
                       " is not a file; moved to " + moved);
        else if (!why.empty())
            Debug::LogError("The save file " + DataFolder::PathOf(*name) +
                            " is not a file and cannot be moved: " + why);
    }
}

void GameMaster::Save() {
    Write(fileName);
}

void GameMaster::SaveBackUp() {
    Write(fileNameBackup);
}

void GameMaster::Write(const std::string& name) {
    if (saving) return;
    PlayerData data;
    Save(data);
    // The disk work happens on the writer thread; a crash mid-write must leave the old file whole,
    // so the new bytes replace it in one rename there.
    const std::string path = DataFolder::PathOf(name);
    SaveWriter::Post(path, PlayerDataFile::Serialize(data), [path](bool ok) {
        if (ok) return;
        Debug::LogError("Could not write the save file " + path);
        gSaveFailedNoticeDue.Raise();
    });
    saving = false;
}

// A byte copy of the main file as this start read it, so the backup carries the main file's own
// lastSaveDate: it never counts as newer than the main file, and a damaged main costs at most the last
// session. A damaged backup is repaired the same way.
void GameMaster::RefreshBackUp() {
    if (!adoptedMainBytes_) return;
    const std::optional<std::vector<uint8_t>> backup = DataFolder::Read(fileNameBackup);
    if (backup != adoptedMainBytes_ && !DataFolder::WriteAtomic(fileNameBackup, *adoptedMainBytes_))
        Debug::LogError("Could not write the save file " + DataFolder::PathOf(fileNameBackup));
    adoptedMainBytes_.reset();
}

bool GameMaster::TakeSaveFailedNotice() {
    if (!gSaveFailedNoticeDue.Take()) return false;
    // Once a session: a folder that stopped taking writes fails every save after it.
    return !gSaveFailedNoticeShown.exchange(true);
}

void GameMaster::Save(PlayerData& data) {
    data.level = level;
    data.bonusLevelCount = bonusLevelCount;
    data.coin = coin;
    data.sessionCoin = sessionCoin;
    data.gem = gem;
    data.currentTheme = currentTheme;
    data.keyCount = keyCount;
    data.bombCount = bombCount;
    data.magnetCount = magnetCount;
    data.handCount = handCount;
    data.levelObjCount = levelObjCount;
    data.levelMaxObjCount = levelMaxObjCount;
    data.giftBoxCount = giftBoxCount;
    data.giftCount = giftCount;
    data.vibration = vibration;
    data.sfx = sfx;
    data.shopTutorial = shopTutorial;
    data.haveFruitInNext = haveFruitInNext;
    data.fruitIsDone = fruitIsDone;
    data.noAd = noAd;
    data.rate = rate;
    data.magnetTut = magnetTut;
    data.lastSaveDate = DateTime::Now();
    data.specialOwn = specialOwn;
    data.keyObjOwn = keyObjOwn;
    data.VIPOwn = VIPOwn;
    data.themeOwn = themeOwn;
    data.currentSpecialIterator = currentSpecialIterator;
    data.taskStartDate = taskStartDate;
    data.tasks = tasks;
    data.taskCollected = taskCollected;
    data.notifAsked = notifAsked;
    data.notifAllowed = notifAllowed;
}

void GameMaster::Load(const PlayerData& data) {
    level = data.level;
    bonusLevelCount = data.bonusLevelCount;
    coin = data.coin;
    sessionCoin = data.sessionCoin;
    gem = data.gem;
    currentTheme = data.currentTheme;
    keyCount = data.keyCount;
    bombCount = data.bombCount;
    magnetCount = data.magnetCount;
    handCount = data.handCount;
    levelObjCount = data.levelObjCount;
    levelMaxObjCount = data.levelMaxObjCount;
    giftBoxCount = data.giftBoxCount;
    giftCount = data.giftCount;
    vibration = data.vibration;
    sfx = data.sfx;
    shopTutorial = data.shopTutorial;
    haveFruitInNext = data.haveFruitInNext;
    fruitIsDone = data.fruitIsDone;
    noAd = data.noAd;
    rate = data.rate;
    magnetTut = data.magnetTut;
    lastSaveDate = data.lastSaveDate;
    specialOwn = data.specialOwn;
    keyObjOwn = data.keyObjOwn;
    VIPOwn = data.VIPOwn;
    themeOwn = data.themeOwn;
    currentSpecialIterator = data.currentSpecialIterator;
    taskStartDate = data.taskStartDate;
    tasks = data.tasks;
    taskCollected = data.taskCollected;
    notifAsked = data.notifAsked;
    notifAllowed = data.notifAllowed;
    ClampToPlayable();
}

// Counts the game only ever raises one step at a time would otherwise wrap, or never end a level.
void GameMaster::ClampToPlayable() {
    Clamp(level, 1, kMaxLevel, "level");
    Clamp(bonusLevelCount, 0, kMaxLevel, "bonusLevelCount");
    Clamp(coin, 0, std::numeric_limits<int>::max(), "coin");
    Clamp(sessionCoin, 0, std::numeric_limits<int>::max(), "sessionCoin");
    Clamp(keyCount, 0, kMaxKeys, "keyCount");
    Clamp(bombCount, 0, std::numeric_limits<int>::max(), "bombCount");
    Clamp(magnetCount, 0, std::numeric_limits<int>::max(), "magnetCount");
    Clamp(handCount, 0, std::numeric_limits<int>::max(), "handCount");
    Clamp(levelMaxObjCount, 0, kMaxLevelObjects, "levelMaxObjCount");
    Clamp(levelObjCount, 0, kMaxLevelObjects, "levelObjCount");
    Clamp(giftBoxCount, 0, kMaxGiftBoxCount, "giftBoxCount");
    Clamp(giftCount, 0, kMaxLevel, "giftCount");
}

void GameMaster::Load() {
    if (!IsFileExists(fileName)) return;
    std::vector<uint8_t> bytes;
    auto record = ReadRecord(fileName, &bytes);
    if (record) {
        Load(*record);
        adoptedMainBytes_ = std::move(bytes);
        return;
    }
    Debug::Log("========== Exception is : " + record.error());
    // Any backup that reads is worth more than the start values, however long the player was away: the
    // held date goes back to the zero date, which every written backup is newer than.
    lastSaveDate = DateTime{};
    LoadBackUp();
}

void GameMaster::LoadBackUp() {
    if (!IsFileExists(fileNameBackup)) return;
    auto record = ReadRecord(fileNameBackup);
    if (!record) {
        // Nothing to adopt; the main file (or the start values) stays in charge.
        Debug::LogWarning("The backup save file cannot be read: " + record.error());
        return;
    }
    // A backup stamped after now (the clock was set forward once, then back) would be newer than every
    // main file to come and take the player back to it at every start; a readable main file keeps the
    // lead over it.
    if (adoptedMainBytes_ && DateTime::Now() < record->lastSaveDate) {
        Debug::LogWarning("The backup save file is dated after now; the main save file is kept");
        return;
    }
    if (lastSaveDate < record->lastSaveDate) {
        Load(*record);
        Save();
        // The main file now holds the backup's state; the backup needs no copy of it.
        adoptedMainBytes_.reset();
    }
}

bool GameMaster::IsFileExists(const std::string& _name) {
    return DataFolder::Exists(_name);
}

bool GameMaster::RemoveFile() {
    bool removed = true;
    for (const std::string* name : {&fileName, &fileNameBackup}) {
        if (!IsFileExists(*name) || DataFolder::Delete(*name)) continue;
        Debug::LogError("The save file " + DataFolder::PathOf(*name) +
                        " could not be removed; the progress comes back at the next start");
        removed = false;
    }
    ::Destroy(gameObject);
    return removed;
}

void GameMaster::SetLanguage() {
    switch (Localization::systemLanguage()) {
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional:
            Localization::LoadCulture("zh-CHS");
            break;
        default:
            Localization::LoadCulture("en");
            break;
    }
}

std::string GameMaster::GetDollarSign() {
    return Localization::loadedCultureCode() == "zh-CHS" ? "<size=80%>\xEF\xBF\xA5</size>" : "$";
}

void GameMaster::RestoreStartValues() {
    level = 1;
    bonusLevelCount = coin = sessionCoin = gem = keyCount = 0;
    bombCount = magnetCount = handCount = levelMaxObjCount = levelObjCount = 0;
    vibration = sfx = true;
    shopTutorial = haveFruitInNext = fruitIsDone = noAd = rate = magnetTut = false;
    specialOwn = nrbf::List<int>();
    keyObjOwn = nrbf::List<int>();
    VIPOwn = nrbf::List<int>();
    themeOwn = nrbf::List<int>();
    currentTheme = currentSpecialIterator = 0;
    taskStartDate = DateTime{};
    tasks = nrbf::List<TaskObject>();
    taskCollected = notifAsked = notifAllowed = false;
    lastSaveDate = DateTime{};
    giftBoxCount = giftCount = 0;
    gSaveFailedNoticeDue.Clear();
    gSaveFailedNoticeShown = false;
}
