// Whole lines or none, a torn tail cut at open, and a cap with one older file.
#include "platform/files/LineFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/DiskFullChild.h"
#include "support/TempDir.h"

namespace {
// Binary mode hands back the exact bytes, so the comparisons also notice a missing or extra line
// break. An empty file gives an empty string.
std::string ReadAll(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

class LineFileTest : public ::testing::Test {
protected:
    // Declared before path, which is built from it: members are initialised in the order of their
    // declaration.
    TempDir dir;
    const std::string path = dir / "events.jsonl";
};

TEST_F(LineFileTest, ATornLastLineIsCutAtOpen) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"one\ntwo\n{\"na", "one\ntwo\nnext\n"},
                 {"no break at all", "next\n"},
                 {"whole\n", "whole\nnext\n"},
                 {"", "next\n"}};
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
        LineFile file;
        ASSERT_TRUE(file.Open(path, 1000));
        ASSERT_TRUE(file.Append("next"));
        EXPECT_EQ(ReadAll(path), c.after) << c.before;
    }
    // A tail longer than one read of the search.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "kept\n" << std::string(10'000, 'x');
    LineFile file;
    ASSERT_TRUE(file.Open(path, 100'000));
    // Only the 5 bytes of "kept\n" remain; the 10,000 bytes with no break after them no longer
    // count.
    EXPECT_EQ(file.size(), 5u);
}

TEST_F(LineFileTest, AFullFileBecomesTheOlderOneAndTheTwoStayWithinTheirCaps) {
    LineFile file;
    ASSERT_TRUE(file.Open(path, 100));
    // Ten lines of 14 bytes and forty of 15 make 740 bytes, so a cap of 100 forces several changes
    // of file.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(file.Append("line " + std::to_string(i) + " padded"));
    EXPECT_LE(std::filesystem::file_size(path), 100u);
    // file_size throws when the file is missing, so this also proves that an older file was made.
    EXPECT_LE(std::filesystem::file_size(path + ".1"), 100u);
    EXPECT_EQ(ReadAll(path).substr(ReadAll(path).size() - 15), "line 49 padded\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

    // A file already past the cap (a sparse one of a gigabyte) goes to the older file unread.
    file.Close();
    std::filesystem::resize_file(path, 1ull << 30);
    ASSERT_TRUE(file.Open(path, 100));
    EXPECT_EQ(file.size(), 0u);
    EXPECT_EQ(std::filesystem::file_size(path + ".1"), 1ull << 30);
}

TEST_F(LineFileTest, ADiskThatFillsMidLineKeepsOnlyWholeLines) {
    // The value is a verdict, not a count: 0 when at least one line was refused, 2 when Open
    // failed, 3 when every line was accepted.
    const int refusals = InDiskFullChild(1000, [&] {
        LineFile file;
        // All hundred lines would take 2,390 bytes, far below this cap, so the cap plays no part
        // in the refusals.
        if (!file.Open(path, 1u << 20)) return 2;
        int refused = 0;
        for (int i = 0; i < 100; ++i)
            refused += !file.Append("event number " + std::to_string(i) + " of many");
        return refused > 0 ? 0 : 3;
    });
    ASSERT_EQ(refusals, 0) << "the limit was meant to refuse some lines";
    const std::string text = ReadAll(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    int n = 0;
    // Line n must carry number n, so the accepted lines are the first ones without a gap: none may
    // land after a refused one.
    for (std::string line; std::getline(lines, line); ++n)
        EXPECT_EQ(line, "event number " + std::to_string(n) + " of many");
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 100);

    // Room again: the next line starts on its own.
    LineFile file;
    ASSERT_TRUE(file.Open(path, 1u << 20));
    ASSERT_TRUE(file.Append("after"));
    EXPECT_EQ(ReadAll(path), text + "after\n");
}
}  // namespace
