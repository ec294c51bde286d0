#pragma once
// The whole persistent player state, as process-wide fields, and its two save files. Lives in the first
// scene and survives every scene load, so the state is loaded before the game scene exists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/nrbf/List.h"
#include "platform/time/DateTime.h"
#include "state/TaskObject.h"

struct PlayerData;

class GameMaster : public Component {
public:
    static inline Ref<GameMaster> _Instance;

    // The state of a new player. keyObjOwn and VIPOwn are absent after loading a file older than them.
    static inline int level = 1;
    static inline int bonusLevelCount = 0;
    static inline int coin = 0;
    static inline int sessionCoin = 0;
    static inline int gem = 0;
    static inline int keyCount = 0;
    static inline int bombCount = 0;
    static inline int magnetCount = 0;
    static inline int handCount = 0;
    static inline int levelMaxObjCount = 0;
    static inline int levelObjCount = 0;
    static inline bool vibration = true;
    static inline bool sfx = true;
    static inline bool shopTutorial = false;
    static inline bool haveFruitInNext = false;
    static inline bool fruitIsDone = false;
    static inline bool noAd = false;
    static inline bool rate = false;
    static inline bool magnetTut = false;
    static inline nrbf::List<int> specialOwn;
    static inline std::optional<nrbf::List<int>> keyObjOwn = nrbf::List<int>();
    static inline std::optional<nrbf::List<int>> VIPOwn = nrbf::List<int>();
    static inline nrbf::List<int> themeOwn;
    static inline int currentTheme = 0;
    static inline int currentSpecialIterator = 0;
    static inline DateTime taskStartDate{};
    static inline nrbf::List<TaskObject> tasks;
    static inline bool taskCollected = false;
    static inline bool notifAsked = false;
    static inline bool notifAllowed = false;
    static inline DateTime lastSaveDate{};
    static inline int giftBoxCount = 0;
    static inline int giftCount = 0;

    // The save files' names in the data folder, for whoever reads the folder without a GameMaster.
    static constexpr const char* kFileName = "/Quorvel.dat";
    static constexpr const char* kFileNameBackup = "/QuorvelBackup.dat";
    std::string fileName = kFileName;
    std::string fileNameBackup = kFileNameBackup;
    bool saving = false;

    // Start-up: adopt a save file and choose the language.
    void Awake() override;

    void Save();
    // Save on the scene's player state; a scene without one has nothing to save.
    static void SaveIfPresent() {
        if (GameMaster* g = _Instance.get()) g->Save();
    }
    void SaveBackUp();
    void Save(PlayerData& data);
    void Load();
    void LoadBackUp();
    void Load(const PlayerData& data);

    bool IsFileExists(const std::string& _name);
    // False when a file that exists could not be deleted (each failure is logged): the old progress
    // would come back at the next start.
    bool RemoveFile();
    void SetLanguage();
    static std::string GetDollarSign();

    // Back to the state of a new player, and of a new session (a fresh process has both already).
    static void RestoreStartValues();

    // True once after a save could not be written, until the player has been told; for the main loop,
    // which a recorded session replays taking it up at the same frames.
    static bool TakeSaveFailedNotice();

    // What a save file may hold and the game still play; values outside are brought inside when a file
    // is adopted (the file itself keeps its bytes until the next save).
    static constexpr int kMaxLevel = 1'000'000;
    static constexpr int kMaxKeys = 3;
    static constexpr int kMaxLevelObjects = 169;
    static constexpr int kMaxGiftBoxCount = 40;

    bool WantsUpdate() const override { return false; }

private:
    void Write(const std::string& name);
    void MoveDamagedNamesAside();
    void RefreshBackUp();
    static void ClampToPlayable();

    // The main file's bytes when this start adopted it, for the backup's copy.
    std::optional<std::vector<uint8_t>> adoptedMainBytes_;
};
