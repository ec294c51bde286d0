// A process killed at any moment while it saves must leave a main file that loads.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "StateTest.h"

namespace {
constexpr int kKills = 220;

// Saves forever, each state a little different, so every write is a real rewrite of changing length.
[[noreturn]] void SaveLoop(int child) {
    GameMaster gm;
    std::mt19937 rng(static_cast<unsigned>(child));
    for (int i = 0;; ++i) {
        GameMaster::coin = child * 1'000'000 + i;
        GameMaster::specialOwn = nrbf::List<int>();
        const int n = static_cast<int>(rng() % 100);
        for (int k = 0; k < n; ++k) GameMaster::specialOwn.Add(k);
        gm.Save();
    }
}
}  // namespace

using SaveCrash = StateTest;

TEST_F(SaveCrash, KilledMidSaveTheMainFileStillLoads) {
    GameMaster gm;
    gm.Save();
    std::mt19937 rng(20261223);
    int killsAfterAWrite = 0;
    for (int child = 1; child <= kKills; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) SaveLoop(child);
        ::usleep(static_cast<useconds_t>(rng() % 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto loaded = ReadRecord(kMain);
        ASSERT_TRUE(loaded) << "after kill " << child << ": " << loaded.error();
        if (loaded->coin / 1'000'000 == child) ++killsAfterAWrite;
    }
    // Without writes landing between kills the test would prove nothing.
    EXPECT_GT(killsAfterAWrite, 0);
    std::printf("%d of %d kills came after the killed process had replaced the file\n", killsAfterAWrite,
                kKills);
}
