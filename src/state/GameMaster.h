#pragma once
// The whole persistent player state, as process-wide fields, and its two save files. Lives in the first
// scene and survives every scene load, so the state is loaded before the game scene exists.

#include <optional>
#include <string>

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

    std::string fileName = "/Quorvel.dat";
    std::string fileNameBackup = "/QuorvelBackup.dat";
    bool saving = false;

    // Start-up: adopt a save file and choose the language.
    void Awake() override;

    void Save();
    void SaveBackUp();
    void Save(PlayerData& data);
    void Load();
    void LoadBackUp();
    void Load(const PlayerData& data);

    bool IsFileExists(const std::string& _name);
    void RemoveFile();
    void SetLanguage();
    static std::string GetDollarSign();

    // Back to the state of a new player (a fresh process has it already).
    static void RestoreStartValues();

    bool WantsUpdate() const override { return false; }

private:
    void Write(const std::string& name);
};
