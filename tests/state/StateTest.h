#pragma once
// A fresh data folder, a new player's state and a fresh engine for every test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/DataFolder.h"
#include "platform/i18n/Localization.h"
#include "platform/time/DateTime.h"
#include "state/GameMaster.h"
#include "state/PlayerData.h"
#include "state/PlayerDataFile.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

class StateTest : public EngineTest {
protected:
    StateTest() {
        DataFolder::SetPath(dir.path());
        GameMaster::RestoreStartValues();
        StateTest::DeviceStarts();
    }
    // An English device, whatever the machine's own language.
    void DeviceStarts() override { Localization::OverrideSystemLanguage("en"); }

    // A new player on a new engine, for tables that build the game once per case.
    void FreshStart() {
        Restart();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path(), ec))
            std::filesystem::remove_all(entry.path(), ec);
        GameMaster::RestoreStartValues();
    }

    GameMaster* StartGameMaster() {
        return world().CreateGameObject("GameMaster")->AddComponent<GameMaster>();
    }

    static void WriteRecord(const std::string& name, const PlayerData& data) {
        // A failed ASSERT returns from this helper alone; the calling test carries on, marked as
        // failed.
        ASSERT_TRUE(DataFolder::WriteAtomic(name, PlayerDataFile::Serialize(data)));
    }
    // A record as the game writes it, stamped `daysAgo` days before now.
    static PlayerData RecordFrom(double daysAgo, int coin, int level) {
        PlayerData d;
        d.coin = coin;
        d.level = level;
        d.bonusLevelCount = 0;
        // Fractions work: 0.1 means 2.4 hours ago.
        d.lastSaveDate = DateTime::Now().AddDays(-daysAgo);
        return d;
    }
    static nrbf::Result<PlayerData> ReadRecord(const std::string& name) {
        auto bytes = DataFolder::Read(name);
        if (!bytes) return nrbf::Error{"missing"};
        return PlayerDataFile::Deserialize(*bytes);
    }
    static PlayerData MustRead(const std::string& name) {
        auto r = ReadRecord(name);
        if (!r) {
            // ASSERT needs a void function, so the failure is recorded here and an empty record is
            // returned to let the test continue.
            ADD_FAILURE() << name << ": " << r.error();
            return PlayerData{};
        }
        return *r;
    }

    static constexpr const char* kMain = "/Quorvel.dat";
    static constexpr const char* kBackup = "/QuorvelBackup.dat";

    TempDir dir;
};
