// The quorvel executable as a user runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run/ScreenStager.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
// `env` goes before the command (VAR=value, or env -u VAR); a data folder of the test's own is added
// unless the arguments name one.
QuorvelRun RunQuorvel(const std::string& args, const std::string& env = "") {
    TempDir dir;
    const std::string dataDir =
        args.find("--data-dir") == std::string::npos ? " --data-dir '" + dir.path() + "'" : "";
    return QuorvelRun::Of(args + dataDir + " >/dev/null", env);
}

class BinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    }
};
}  // namespace

TEST_F(BinaryTest, HeadlessFastRunEndsNormally) {
    const QuorvelRun r = RunQuorvel("--headless --seconds 1 --fast --seed 1");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(BinaryTest, OptionsThatDoNotGoTogetherExitWithOneLineReason) {
    const QuorvelRun r = RunQuorvel("--headless --fast --levels 2 --seconds 1");
    EXPECT_NE(r.status, 0);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "exactly one line: " << r.err;
    EXPECT_NE(r.err.find("--levels"), std::string::npos) << r.err;
}

TEST_F(BinaryTest, BadOptionsExitNonZero) {
    EXPECT_NE(RunQuorvel("--headless --fast --no-such-option").status, 0);
    EXPECT_NE(RunQuorvel("--headless --fast --seconds -1").status, 0);
    EXPECT_NE(RunQuorvel("--headless --fast --seconds 1 --lang fr").status, 0);
}

namespace {
void ExpectRefusedWithOneLine(const QuorvelRun& r, const std::string& mentions, const std::string& what) {
    EXPECT_EQ(r.status, 2) << what << ": " << r.err;
    ASSERT_FALSE(r.err.empty()) << what;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << ": exactly one line: " << r.err;
    EXPECT_EQ(r.err.rfind("quorvel: ", 0), 0u) << what << ": " << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << what << ": " << r.err;
}

struct RefusedCase {
    const char* args;
    const char* mentions;
};
}  // namespace

// Values the game cannot mean: each ran for ever, wrapped or was silently replaced.
TEST_F(BinaryTest, EveryRefusedValueGetsOneLineAndStatusTwo) {
    const RefusedCase cases[] = {
        {"--headless --fast --seconds nan", "--seconds"},
        {"--headless --fast --seconds inf", "--seconds"},
        {"--headless --fast --seconds -1", "--seconds"},
        {"--headless --fast --seconds 1 --seed -1", "--seed"},
        {"--headless --fast --seconds 1 --seed 1e23", "--seed"},
        {"--headless --fast --seconds 1 --seed 18446744073709551616", "--seed"},
        {"--headless --fast --autoplay --levels 0", "from 1 to"},
        {"--headless --fast --autoplay --levels two", "--levels"},
        {"--headless --fast --seconds 1 --data-dir ''", "--data-dir"},
        {"--window 4294967836x960 --seconds 1", "--window"},
        {"--window 16384x16384 --seconds 1", "--window"},
        {"--window 0x960 --seconds 1", "--window"},
        {"--window 540x960x2 --seconds 1", "--window"},
        {"--screenshot x.png --at nan", "--at"},
        {"--headless --fast --seconds 1 --lang fr", "--lang"},
        {"--headless --fast --no-such-option", "--no-such-option"},
    };
    for (const RefusedCase& c : cases) ExpectRefusedWithOneLine(RunQuorvel(c.args), c.mentions, c.args);
}

// SDL falls back to a driver that draws into nothing: the window would never be seen.
TEST_F(BinaryTest, NoDisplaySaysSoAndHowToRunWithout) {
    QuorvelRun r = RunQuorvel("--seconds 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    // SDL's own lines from probing its drivers may come first; ours is the last.
    const size_t ours = r.err.rfind("quorvel: ");
    ASSERT_NE(ours, std::string::npos) << r.err;
    r.err.erase(0, ours);
    ExpectRefusedWithOneLine(r, "no display found", "no display");
    EXPECT_NE(r.err.find("--headless"), std::string::npos);
    EXPECT_NE(r.err.find("--screenshot"), std::string::npos);
}

TEST_F(BinaryTest, ADataFolderThatCannotBeWrittenIsAStartUpError) {
    TempDir dir;
    std::ofstream(dir / "plain-file") << "x";
    for (const std::string& folder : {dir / "plain-file/data", std::string("/proc/quorvel-data")})
        ExpectRefusedWithOneLine(RunQuorvel("--headless --fast --seconds 1 --data-dir '" + folder + "'"),
                                 "the data folder " + folder, folder);
}

// Shipped content that cannot be read: main levels poured nothing and counted as won (the save went
// from level 1 to 4) and the find-one level crashed.
TEST_F(BinaryTest, UnreadableContentIsAStartUpErrorThatTouchesNoSave) {
    TempDir dir;
    const char* source = std::getenv("QUORVEL_ASSETS");
    ASSERT_TRUE(source);
    const std::string data = dir / "data";
    struct Damage {
        const char* file;
        const char* text;  // null: the file is gone
    };
    // The configuration's fallback is a test build, with developer controls and free rewards.
    for (const Damage& d : {Damage{"catalogue.json", "{\"kinds\": ["}, Damage{"catalogue.json", nullptr},
                            Damage{"themes.json", "{\"themes\": 3}"}, Damage{"config.json", "{\"isEnable\""},
                            Damage{"i18n/zh-CHS.json", nullptr}}) {
        const std::string what = std::string(d.file) + (d.text ? " damaged" : " gone");
        std::filesystem::remove_all(dir / "assets");
        std::filesystem::copy(source, dir / "assets", std::filesystem::copy_options::recursive);
        if (d.text)
            std::ofstream(dir / ("assets/" + std::string(d.file)), std::ios::trunc) << d.text;
        else
            std::filesystem::remove(dir / ("assets/" + std::string(d.file)));
        ExpectRefusedWithOneLine(
            RunQuorvel("--headless --fast --autoplay --levels 3 --data-dir '" + data + "'",
                       "QUORVEL_ASSETS='" + (dir / "assets") + "'"),
            d.file, what);
        EXPECT_FALSE(std::filesystem::exists(data)) << what << ": no save file is touched";
    }
}

// Two games on one folder: the last to save won, and the other's levels were lost.
TEST_F(BinaryTest, ASecondGameOnTheSameDataFolderIsRefusedWithOneLine) {
    TempDir dir;
    const std::string data = dir / "data";
    const std::string binary = QuorvelRun::Binary();
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(binary.c_str(), binary.c_str(), "--headless", "--seconds", "600", "--data-dir", data.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The log opens once the folder is the first game's.
    for (int i = 0; i < 3000 && !std::filesystem::exists(data + "/quorvel.log"); ++i) ::usleep(10'000);
    ASSERT_TRUE(std::filesystem::exists(data + "/quorvel.log")) << "the first game did not start";
    const QuorvelRun second = RunQuorvel("--headless --fast --seconds 1 --data-dir '" + data + "'");
    ::kill(first, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first game ends as a stopped one does";
    ExpectRefusedWithOneLine(second, "is in use by another quorvel", "a second game");

    // Once the first has gone, the folder is free, however it went.
    EXPECT_EQ(RunQuorvel("--headless --fast --seconds 1 --data-dir '" + data + "'").status, 0);
}

// A save killed between write and rename leaves its temporary file; the next start takes it away.
TEST_F(BinaryTest, AStartSweepsTheTemporaryFilesOfKilledSaves) {
    TempDir dir;
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string data = dir / "data";
    std::filesystem::create_directories(data);
    const std::string stale = data + "/Quorvel.dat.tmp" + std::to_string(dead) + "_3";
    std::ofstream(stale) << "half a save";
    std::ofstream(data + "/notes.tmp") << "not ours";
    const QuorvelRun r = RunQuorvel("--headless --fast --seconds 1 --data-dir '" + data + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(data + "/notes.tmp"));
    std::stringstream log;
    log << std::ifstream(data + "/quorvel.log").rdbuf();
    EXPECT_NE(log.str().find("Removed 1 temporary file that stopped saves left behind"), std::string::npos);
}

// scripts/screens photographs what --list-screens names, and --help and a refused --screen name the same
// screens: the stager's list is the only one.
TEST_F(BinaryTest, EveryListOfScreensIsTheStagersOwn) {
    const std::vector<std::string>& names = ScreenStager::Names();
    ASSERT_FALSE(names.empty());
    const QuorvelRun list = QuorvelRun::Of("--list-screens");
    EXPECT_EQ(list.status, 0) << list.err;
    std::vector<std::string> listed = QuorvelRun::Lines(list.out);
    if (!listed.empty() && listed.back().empty()) listed.pop_back();
    EXPECT_EQ(listed, names);

    const QuorvelRun help = QuorvelRun::Of("--help");
    const std::string screenHelp = QuorvelRun::Between(help.out, "--screen TEXT", "\n");
    ASSERT_FALSE(screenHelp.empty()) << help.out;
    const QuorvelRun refused = RunQuorvel("--screen nowhere --seconds 1");
    EXPECT_EQ(refused.status, 2);
    for (const std::string& name : names) {
        EXPECT_NE(screenHelp.find(" " + name), std::string::npos) << name << " is not in: " << screenHelp;
        EXPECT_NE(refused.err.find(" " + name), std::string::npos) << name << " is not in: " << refused.err;
    }
}
