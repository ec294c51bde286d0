#pragma once
// The record written to both save files: the held player state of the moment of writing. The members
// are in file order. The lists keep capacity, change counter and array sharing as read, so a file that is
// loaded and written back unchanged comes out byte-identical apart from lastSaveDate.

#include <optional>

#include "platform/nrbf/List.h"
#include "platform/time/DateTime.h"
#include "state/TaskObject.h"

struct PlayerData {
    int level = 1;
    int bonusLevelCount = 1;
    int coin = 0;
    int sessionCoin = 0;
    int gem = 0;
    int currentTheme = 0;
    int keyCount = 0;
    int bombCount = 0;
    int magnetCount = 0;
    int handCount = 0;
    int levelObjCount = 0;
    int levelMaxObjCount = 0;
    int giftBoxCount = 0;
    int giftCount = 0;
    bool vibration = true;
    bool sfx = true;
    bool shopTutorial = false;
    bool haveFruitInNext = false;
    bool fruitIsDone = false;
    bool noAd = false;
    bool rate = false;
    bool magnetTut = false;
    DateTime lastSaveDate = DateTime::Now();
    nrbf::List<int> specialOwn;
    // Absent in files written before these lists existed; level composition replaces an absent one.
    std::optional<nrbf::List<int>> keyObjOwn = nrbf::List<int>();
    std::optional<nrbf::List<int>> VIPOwn = nrbf::List<int>();
    nrbf::List<int> themeOwn;
    int currentSpecialIterator = 0;
    DateTime taskStartDate;
    nrbf::List<TaskObject> tasks;
    bool taskCollected = false;
    bool notifAsked = false;
    bool notifAllowed = false;

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};
