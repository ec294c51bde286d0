#include "state/GameMaster.h"

#include "platform/core/GameObject.h"
#include "platform/files/DataFolder.h"
#include "platform/files/SaveWriter.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "state/PlayerData.h"
#include "state/PlayerDataFile.h"

namespace {
// After an unreadable main file, the backup is trusted only if it was written within this many days.
constexpr double kDamagedMainAgeDays = 10;

nrbf::Result<PlayerData> ReadRecord(const std::string& name) {
    auto bytes = DataFolder::Read(name);
    if (!bytes) return nrbf::Error{"could not read " + DataFolder::PathOf(name)};
    return PlayerDataFile::Deserialize(*bytes);
}
}  // namespace

void GameMaster::Awake() {
    if (!_Instance) {
        _Instance = this;
        gameObject->dontDestroyOnLoad = true;
    } else if (_Instance.get() != this) {
        ::Destroy(gameObject);
    }

    if (IsFileExists(fileNameBackup) && !IsFileExists(fileName)) {
        LoadBackUp();
    } else if (!IsFileExists(fileName)) {
        Save();
    }
    if (!IsFileExists(fileNameBackup)) SaveBackUp();
    Load();
    LoadBackUp();
    SetLanguage();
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
        if (!ok) Debug::LogError("Could not write the save file " + path);
    });
    saving = false;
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
}

void GameMaster::Load() {
    if (!IsFileExists(fileName)) return;
    auto record = ReadRecord(fileName);
    if (record) {
        Load(*record);
        return;
    }
    Debug::Log("========== Exception is : " + record.error());
    lastSaveDate = DateTime::Now().AddDays(-kDamagedMainAgeDays);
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
    if (lastSaveDate < record->lastSaveDate) {
        Load(*record);
        Save();
    }
}

bool GameMaster::IsFileExists(const std::string& _name) {
    return DataFolder::Exists(_name);
}

void GameMaster::RemoveFile() {
    if (IsFileExists(fileName)) DataFolder::Delete(fileName);
    if (IsFileExists(fileNameBackup)) DataFolder::Delete(fileNameBackup);
    ::Destroy(gameObject);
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
}
