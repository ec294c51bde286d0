/*
 * Checks how locale names map to a language and how texts are looked up in small JSON tables
 * written to a temporary folder. The fixture makes that folder the asset root, so
 * LoadCulture("en") reads i18n/en.json from it, and resets the root afterwards. Localization is
 * used through static calls, so Get, Format and Has answer from whatever the latest LoadCulture
 * left behind.
 */
#include "platform/i18n/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/Assets.h"
#include "platform/log/Debug.h"
#include "support/TempDir.h"

namespace {
// Tables of our own, so the tests do not depend on what the content authors put in assets/.
class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        std::filesystem::create_directory(root / "i18n");
        // Count holds a number on purpose, to show that a value which is not a string makes no
        // entry.
        std::ofstream(root / "i18n/en.json") << R"({"Level": "Level {0}", "Shop": "Shop", "Count": 3})";
        std::ofstream(root / "i18n/zh-CHS.json") << R"({"Level": "第{0}关", "Shop": "商店"})";
        std::ofstream(root / "i18n/bad.json") << R"({"Level": )";
        Assets::SetRoot(root.path());
    }
    // This body runs before the member root is destroyed, so Assets lets go of the folder while it
    // still exists.
    ~LocalizationTest() override { Assets::SetRoot(""); }
    TempDir root;
};
}  // namespace

TEST(LocaleName, MapsToSystemLanguage) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // Script or region picks the Chinese variant, an encoding suffix such as ".UTF-8" changes
    // nothing, and a bare "zh" stays the general Chinese. "C", the locale of an unconfigured
    // system, counts as English.
    const Case cases[] = {
        {"zh_CN", SystemLanguage::ChineseSimplified},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh-Hans-CN", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh-Hant-TW", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"en_US", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"fr_FR", SystemLanguage::Other},
        {"de", SystemLanguage::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(Localization::FromLocaleName(c.locale), c.language) << c.locale;
}

TEST_F(LocalizationTest, LooksUpFormatsAndFallsBackToTheKey) {
    ASSERT_TRUE(Localization::LoadCulture("en"));
    EXPECT_EQ(Localization::loadedCultureCode(), "en");
    EXPECT_EQ(Localization::Get("Shop"), "Shop");
    EXPECT_EQ(Localization::Format("Level", "12"), "Level 12");
    EXPECT_EQ(Localization::Get("NoSuchKey"), "NoSuchKey");
    // The key comes back unchanged: it has no {0} to fill, so the argument is dropped.
    EXPECT_EQ(Localization::Format("NoSuchKey", "1"), "NoSuchKey");
    EXPECT_FALSE(Localization::Has("Count")) << "only texts are entries";

    ASSERT_TRUE(Localization::LoadCulture("zh-CHS"));
    EXPECT_EQ(Localization::Format("Level", "3"), "第3关");
    // The English text equals its key, so this is the line that tells a real lookup from the
    // fallback. It also shows that the second load replaced the first table.
    EXPECT_EQ(Localization::Get("Shop"), "商店");
}

TEST_F(LocalizationTest, MissingOrBrokenTableIsLoggedAndLeavesKeys) {
    // Made before the loads, as it has to be listening when they log.
    LogCapture log;
    EXPECT_FALSE(Localization::LoadCulture("xx"));
    EXPECT_TRUE(log.ContainsPrefix("Localization table missing: "));
    EXPECT_EQ(Localization::Get("Shop"), "Shop");
    EXPECT_FALSE(Localization::LoadCulture("bad"));
    EXPECT_TRUE(log.ContainsPrefix("Localization table unreadable: "));
    // The broken file stops right after the Level key, and no entry may be left from such a
    // half-read table.
    EXPECT_FALSE(Localization::Has("Level"));
}

TEST_F(LocalizationTest, OverrideWinsOverTheSystem) {
    Localization::OverrideSystemLanguage("zh-CHS");
    EXPECT_EQ(Localization::systemLanguage(), SystemLanguage::ChineseSimplified);
    Localization::OverrideSystemLanguage("en");
    EXPECT_EQ(Localization::systemLanguage(), SystemLanguage::English);
}
