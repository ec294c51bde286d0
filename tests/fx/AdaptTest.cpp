/*
 * Checks how the interface adapts to language and device: a picture picked by culture, a material
 * dropped by SDK level, and text looked up by key. The two component tests set the global state
 * first, then add the component and run a frame for it to act. The text test loads its own small
 * table from a temporary asset root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fx/CheckBlurBG.h"
#include "fx/SpriteLocalization.h"
#include "fx/StringExtensions.h"
#include "platform/android/AndroidJavaClass.h"
#include "platform/android/BuildVersion.h"
#include "platform/core/GameObject.h"
#include "platform/files/Assets.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

class AdaptTest : public EngineTest {
protected:
    Image* MakeImage(const std::string& name) {
        return world().CreateGameObject<RectTransform>(name)->AddComponent<Image>();
    }
};

TEST_F(AdaptTest, SpriteLocalizationPicksTheChinesePictureOnlyForZhChs) {
    const auto en = Sprite::Create("title_en");
    const auto zh = Sprite::Create("title_zh");
    struct Case {
        const char* culture;
        SpriteHandle expected;
    };
    // zh-CHT expects the English picture, so matching on the "zh" prefix alone would fail here.
    for (const Case& c : {Case{"zh-CHS", zh}, Case{"en", en}, Case{"zh-CHT", en}, Case{"fr", en}}) {
        Localization::LoadCulture(c.culture);
        Image* image = MakeImage(std::string("title ") + c.culture);
        auto* loc = image->gameObject->AddComponent<SpriteLocalization>();
        loc->en = en;
        loc->zh_CHS = zh;
        // The pictures are assigned after AddComponent, so the choice has to wait for this frame.
        Frames(1);
        EXPECT_EQ(image->sprite, c.expected) << c.culture;
        // Chosen once: a later language change leaves it.
        Localization::LoadCulture(c.expected == zh ? "en" : "zh-CHS");
        // The culture now favours the other picture: after "fr" it is zh-CHS, yet the English one
        // must stay.
        Frames(1);
        EXPECT_EQ(image->sprite, c.expected) << c.culture;
    }
}

TEST_F(AdaptTest, CheckBlurBGDropsTheMaterialAtLevel25AndKeepsItAt26) {
    for (int level : {21, 25, 26, 33}) {
        BuildVersion::SDK_INT = level;
        Image* bg = MakeImage("blur " + std::to_string(level));
        // Materials are the renderer's; a handle that is never dereferenced shows kept or dropped.
        const auto owner = std::make_shared<int>(level);
        // The aliasing constructor shares the int's ownership, so the last release frees an int
        // and no Material destructor runs.
        const std::shared_ptr<Material> blur(owner, reinterpret_cast<Material*>(owner.get()));
        bg->material = blur;
        auto* check = bg->gameObject->AddComponent<CheckBlurBG>();
        Frames(1);
        EXPECT_EQ(check->GetSDKInt(), level);
        EXPECT_EQ(bg->material, level <= 25 ? nullptr : blur) << level;
        EXPECT_EQ(AndroidJavaClass::openHandles(), 0);
    }
}

TEST_F(AdaptTest, LocalizeReadsTheLoadedTable) {
    TempDir dir;
    std::filesystem::create_directories(dir / "i18n");
    std::ofstream(dir / "i18n/en.json") << R"({"shop_title": "Shop"})";
    const std::string savedRoot = Assets::Root();
    // Must precede LoadCulture, which finds i18n/en.json under this root.
    Assets::SetRoot(dir.path());
    ASSERT_TRUE(Localization::LoadCulture("en"));
    EXPECT_EQ(StringExtensions::Localize("shop_title"), "Shop");
    // A key absent from the table comes back unchanged.
    EXPECT_EQ(StringExtensions::Localize("missing_key"), "missing_key");
    Assets::SetRoot(savedRoot);
}
