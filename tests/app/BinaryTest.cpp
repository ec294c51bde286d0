// The quorvel executable as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {
struct Result {
    int status = -1;
    std::string err;
};

Result RunQuorvel(const std::string& args) {
    const char* binary = std::getenv("QUORVEL_BINARY");
    if (!binary || !*binary) return {};
    TempDir dir;
    const std::string errFile = dir / "stderr.txt";
    const std::string command = std::string("'") + binary + "' " + args + " --data-dir '" + dir.path() +
                                "' >/dev/null 2>'" + errFile + "'";
    const int raw = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

class BinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("QUORVEL_BINARY")) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    }
};
}  // namespace

TEST_F(BinaryTest, HeadlessFastRunEndsNormally) {
    const Result r = RunQuorvel("--headless --seconds 1 --fast --seed 1");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(BinaryTest, OptionsThatDoNotGoTogetherExitWithOneLineReason) {
    const Result r = RunQuorvel("--headless --fast --levels 2 --seconds 1");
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
