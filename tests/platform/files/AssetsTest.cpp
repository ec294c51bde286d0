/*
 * Writes small files into a temporary folder, points the static asset root at it and checks which
 * names can be read as text and how paths are joined. A second test compares the root with the
 * environment variable and is skipped when that is unset.
 */
#include "platform/files/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

TEST(Assets, ReadsFilesUnderTheRootAndRefusesOthers) {
    TempDir root;
    std::filesystem::create_directory(root / "i18n");
    std::ofstream(root / "config.json") << R"({"isEnable": true})";
    std::ofstream(root / "empty.txt");
    Assets::SetRoot(root.path());
    std::string text;
    ASSERT_TRUE(Assets::ReadText("config.json", text));
    EXPECT_EQ(text, R"({"isEnable": true})");
    // text still holds the previous file's content, so this also shows that reading an empty file
    // succeeds and overwrites it.
    ASSERT_TRUE(Assets::ReadText("empty.txt", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(Assets::ReadText("missing.json", text));
    EXPECT_FALSE(Assets::ReadText("i18n", text)) << "a directory is not a text";
    EXPECT_EQ(Assets::Path("i18n/en.json"), root.path() + "/i18n/en.json");
    Assets::SetRoot("");
}

TEST(Assets, RootComesFromTheEnvironmentInTests) {
    const char* env = std::getenv("QUORVEL_ASSETS");
    if (!env) GTEST_SKIP() << "QUORVEL_ASSETS is not set";
    EXPECT_EQ(Assets::Root(), env);
    EXPECT_TRUE(std::filesystem::is_directory(Assets::Path("i18n")));
}
