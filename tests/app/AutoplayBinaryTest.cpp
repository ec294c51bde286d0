// quorvel --autoplay as CI runs it: the bot plays levels of the real game and prints one line each.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "state/GameSceneTest.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
class AutoplayBinaryTest : public GameSceneTest {
protected:
    void SetUp() override {
        if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    }

    // Past level 1 the bot needs the level-complete panel's collect control (hidden until a level ends).
    bool HasCollectControl() {
        LoadGameScene(0, 2);
        for (Button* b : world().FindObjectsOfType<Button>(true))
            if (b->gameObject->name == "CollectButton") return true;
        return false;
    }

    static std::vector<std::string> RunBot(int levels, int seed, int& status) {
        TempDir data;
        const QuorvelRun run =
            QuorvelRun::Of("--headless --fast --autoplay --levels " + std::to_string(levels) + " --seed " +
                           std::to_string(seed) + " --data-dir '" + data.path() + "'");
        status = run.status;
        std::vector<std::string> lines;
        // A report line: "<mode> level L objects O boxes B seconds S[ coins C]".
        for (const std::string& line : QuorvelRun::Lines(run.out)) {
            char mode[16] = {};
            int level = 0, objects = 0, boxes = 0;
            double seconds = 0;
            if (std::sscanf(line.c_str(), "%15s level %d objects %d boxes %d seconds %lf", mode, &level,
                            &objects, &boxes, &seconds) == 5)
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(AutoplayBinaryTest, BotFinishesTheFirstLevelsAndReportsEach) {
    ASSERT_TRUE(HasCollectControl()) << "the level-complete panel lost its collect control";
    int status = -1;
    const std::vector<std::string> lines = RunBot(2, 1, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("main level 1 objects 6 boxes ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" coins "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("main level 2 objects 30 ", 0), 0u) << lines[1];
}
}  // namespace
