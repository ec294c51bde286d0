// Where the interface's small behaviours sit in the real game scene, headless: offers that want attention
// breathe only while they do, the chest's best prize sways over a turning burst, prize coins turn, the
// stand's gift turns and rocks, the loading logo follows the language, panel dims drop their frosted
// material on older devices, money shows with its coin, keys as key icons.

#include <gtest/gtest.h>

#include <string>

#include "content/IconSet.h"
#include "content/UiKit.h"
#include "fx/CheckBlurBG.h"
#include "fx/HeartBit.h"
#include "fx/PanelMotion.h"
#include "fx/RotateScript.h"
#include "fx/Rotator.h"
#include "fx/SinRotate.h"
#include "fx/SpriteLocalization.h"
#include "platform/android/BuildVersion.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ChestPanel.h"
#include "screens/StartPanelScript.h"
#include "state/GameSceneTest.h"

namespace {

// Builds on the real game scene: a test calls LoadGameScene first, since the lookups below start
// from the scene's windows. Checks read components and sprite names, so no drawing is needed.
class LookContent : public GameSceneTest {
protected:
    Transform* At(const std::string& path) { return windows()->transform->Find(path); }
    // The icon sprites are named after their art.
    static bool ShowsIcon(const Transform* t, const std::string& icon) {
        // Accepts a null transform and tolerates a missing image or sprite, so a broken path shows
        // up as a failed expectation instead of a crash.
        const auto* image = t ? t->gameObject->GetComponent<Image>() : nullptr;
        return image && image->sprite && image->sprite->name == "icon/" + icon;
    }
};

TEST_F(LookContent, TheGiftButtonBreathesOnlyWhileItsGiftIsReady) {
    LoadGameScene();
    Button* gift = At("StartPanel/GiftButton")->gameObject->GetComponent<Button>();
    auto* pulse = gift->gameObject->GetComponent<HeartBit>();
    ASSERT_NE(pulse, nullptr);
    Frames(2);
    EXPECT_FALSE(gift->interactable);
    EXPECT_FALSE(pulse->enabled());
    // Exact comparison is right here, because a pulse that is off must leave the scale untouched.
    EXPECT_EQ(gift->transform->localScale(), glm::vec3(1));

    GameMaster::giftBoxCount = controller()->MaxGiftBoxCount();
    // The count was written straight into the static field, so the panel is closed and reopened to
    // make it look at the new value.
    windows()->startPanel->SetActive(false);
    windows()->startPanel->SetActive(true);
    // Half a second, not a couple of frames, gives the pulse time to move the scale visibly away
    // from 1.
    Seconds(0.5);
    EXPECT_TRUE(gift->interactable);
    EXPECT_TRUE(pulse->enabled());
    EXPECT_NE(gift->transform->localScale(), glm::vec3(1));

    // The find-one button's own scale belongs to its level; from level 5 its glass breathes.
    Transform* glass = At("StartPanel/FindOneButton/Icon");
    ASSERT_NE(glass->gameObject->GetComponent<HeartBit>(), nullptr);
    // The component is present but resting, as the level here is below 5.
    EXPECT_FALSE(glass->gameObject->GetComponent<HeartBit>()->enabled());
}

TEST_F(LookContent, TheChestsBestPrizeSwaysAndItsCoinsTurn) {
    LoadGameScene();
    EXPECT_NE(At("KeyPanel/BestPrize/BestSprite")->gameObject->GetComponent<SinRotate>(), nullptr);
    EXPECT_NE(At("KeyPanel/BestPrize/Burst")->gameObject->GetComponent<Rotator>(), nullptr);
    EXPECT_NE(At("KeyPanel/BestPrizeMoney/Coin")->gameObject->GetComponent<RotateScript>(), nullptr);
    // Three keys are granted before the panel opens, matching the three key icons expected in its
    // row at the end.
    GameMaster::keyCount = 3;
    windows()->ShowChestPanel();
    Frames(2);
    auto* chest = windows()->keyPanel->GetComponent<ChestPanel>();
    // Fatal, because the first chest is taken by index right after.
    ASSERT_EQ(chest->chests.size(), 9u);
    Transform* tile = chest->chests[0]->transform;
    EXPECT_NE(tile->Find("Money/Coin")->gameObject->GetComponent<RotateScript>(), nullptr);
    EXPECT_TRUE(ShowsIcon(tile->Find("Body"), "chestBody"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ShowsIcon(At("KeyPanel/KeyRow/Key" + std::to_string(i)), "key"));
}

TEST_F(LookContent, TheStandsGiftTurnsAndRocks) {
    LoadGameScene();
    Transform* gift = controller()->standCamera->transform->Find("Stand/Turn/Gift");
    ASSERT_NE(gift, nullptr);
    // The full turn is on the parent and the rocking on the gift itself. With separate transforms
    // the two rotations combine instead of one overwriting the other.
    EXPECT_NE(gift->parent()->gameObject->GetComponent<Rotator>(), nullptr);
    EXPECT_NE(gift->gameObject->GetComponent<SinRotate>(), nullptr);
}

TEST_F(LookContent, PanelDimsDrawPlainOnOlderDevices) {
    struct Case {
        int sdk;
        bool frosted;
    };
    for (const Case c : {Case{33, true}, Case{25, false}}) {
        BuildVersion::SDK_INT = c.sdk;
        LoadGameScene();
        for (const char* panel : {"PausePanel", "LevelCompletePanel", "KeyPanel", "ShopPanel"}) {
            GameObject* go = At(panel)->gameObject;
            ASSERT_NE(go->GetComponent<CheckBlurBG>(), nullptr) << panel;
            ASSERT_NE(go->GetComponent<PanelMotion>(), nullptr) << panel;
            go->SetActive(true);
            Frames(2);
            EXPECT_EQ(go->GetComponent<Image>()->material != nullptr, c.frosted) << panel << " at " << c.sdk;
            go->SetActive(false);
        }
    }
}

TEST_F(LookContent, MoneyShowsWithItsCoinAndTheTopBarWithIcons) {
    LoadGameScene();
    EXPECT_TRUE(ShowsIcon(At("StartPanel/Money/Coin"), "coin"));
    EXPECT_TRUE(ShowsIcon(At("LevelCompletePanel/Coin"), "coin"));
    EXPECT_TRUE(ShowsIcon(At("LevelCompletePanel/TripleButton/Rightcoin"), "coin"));
    // What the ad is worth stands on its button.
    EXPECT_EQ(At("LevelCompletePanel/TripleButton/TripleTag/Text")->gameObject->GetComponent<Text>()->text,
              "\xC3\x97"
              "3");
    EXPECT_TRUE(ShowsIcon(At("ShopPanel/MoneyTxt/Coin"), "coin"));
    for (const auto& [button, icon] :
         {std::pair{"PauseBtn", "pause"}, {"DailyBtn", "daily"}, {"ShopBtn", "shop"}})
        EXPECT_TRUE(ShowsIcon(At(std::string("StaticPanel/TopBarInGame/") + button + "/Icon"), icon))
            << button;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ShowsIcon(At("StaticPanel/TopBarInGame/KeysHolder/Key" + std::to_string(i)), "key"));
    // The money text the game writes is the real amount; what shows counts toward it.
    auto* start = windows()->startPanel->GetComponent<StartPanelScript>();
    EXPECT_FALSE(start->moneyTxt->enabled());
    EXPECT_EQ(start->moneyTxt->text, "$" + std::to_string(GameMaster::coin));
}

// Reuses the scene fixture and runs once per language code.
class LoadingLogo : public LookContent, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoadingLogo, FollowsTheLanguage) {
    const std::string language = GetParam();
    Localization::OverrideSystemLanguage(language);
    // The first scene makes its own GameMaster, which picks the language as it wakes.
    content::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene(0);
    Frames(1);
    GameObject* logo = nullptr;
    for (GameObject* root : world().Roots())
        if (root->name == "LoadingCanvas") logo = root->transform->Find("Logo")->gameObject;
    ASSERT_NE(logo, nullptr);
    auto* words = logo->GetComponent<SpriteLocalization>();
    ASSERT_NE(words, nullptr);
    EXPECT_NE(words->en, words->zh_CHS);
    EXPECT_EQ(Localization::loadedCultureCode(), language);
    const bool chinese = language == "zh-CHS";
    const SpriteHandle shown = logo->GetComponent<Image>()->sprite;
    EXPECT_EQ(shown, chinese ? words->zh_CHS : words->en);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->name.find(chinese ? "分类整理乐" : "Sort it all"), std::string::npos) << shown->name;
    // The logo is costly to letter: the language not shown has no picture made for it.
    EXPECT_EQ(chinese ? words->en : words->zh_CHS, nullptr);
    Localization::OverrideSystemLanguage("en");
}

// A logo lettered on the background thread while the window opens is the picture lettered when asked,
// and it goes only to a picture of the same words and look.
TEST(WordArtAhead, IsThePictureLetteredWhenAsked) {
    content::ForceIconPainting(true);
    const std::string words = "Quorvel<br><size=40%>Sort it all!</size>";
    const glm::vec4 white(1.0f);
    const auto then = content::UiWordArt(words, 90, white, 6);
    ASSERT_NE(then->texture, nullptr);

    content::UiWordArtAhead(words, 90, white, 6);
    const auto other = content::UiWordArt("Play", 90, white, 6);
    const auto ahead = content::UiWordArt(words, 90, white, 6);
    ASSERT_NE(other->texture, nullptr);
    ASSERT_NE(ahead->texture, nullptr);
    EXPECT_LT(other->texture->width(), then->texture->width());
    EXPECT_EQ(ahead->texture->width(), then->texture->width());
    EXPECT_EQ(ahead->texture->height(), then->texture->height());
    EXPECT_TRUE(ahead->texture->pixels() == then->texture->pixels());
    EXPECT_EQ(ahead->name, then->name);

    content::UiWordArtAhead(words, 90, white, 6);
    const auto wider = content::UiWordArt(words, 90, white, 12);
    ASSERT_NE(wider->texture, nullptr);
    EXPECT_GT(wider->texture->width(), then->texture->width());
    content::UiWordArt(words, 90, white, 6);  // takes the one still waiting
    content::ForceIconPainting(false);
}

// The name function is needed because test names allow only letters, digits and underscores, and
// "zh-CHS" contains a hyphen.
INSTANTIATE_TEST_SUITE_P(Languages, LoadingLogo, ::testing::Values("en", "zh-CHS"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Converting to std::string compares the characters; two const char*
                             // values would compare addresses.
                             return std::string(info.param) == "en" ? "English" : "Chinese";
                         });

}  // namespace
