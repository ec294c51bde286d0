// The settings block of the pause panel in the real game scene, pressed by its scene paths.
#include <gtest/gtest.h>

#include <string>

#include "platform/android/LocalNotifications.h"
#include "platform/audio/AudioListener.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/SettingScript.h"
#include "services/AudioManager.h"
#include "services/AudioObject.h"
#include "services/NotificationManager.h"
#include "state/GameSceneTest.h"

namespace {

class SettingsTest : public GameSceneTest {
protected:
    // The build kind is set before the scene loads, so the panels come up for it. The case name is
    // set after the load, so the test's value stands whatever the load put there. The start panel
    // is closed and the level marked as started, because the pause panel belongs to play.
    void Start(bool testBuild = false, const std::string& caseName = "B") {
        config = Configure({{"dailyTask", "true"}, {"keyChest", "true"}, {"juiceLevel", "true"}});
        config->isInTest = testBuild;
        LoadGameScene();
        config->caseName = caseName;
        windows()->CloseStartPanel();
        level()->isGameStarted = true;
    }

    // Paths are relative to the pause panel's card and must exist, since callers use the result at
    // once.
    Transform* At(const std::string& path) { return windows()->transform->Find("PausePanel/Card/" + path); }
    SettingScript* settings() { return At("Settings")->gameObject->GetComponent<SettingScript>(); }
    void Press(const std::string& path) { ClickAt("PausePanel/Card/" + path); }
    // A running total that is never reset here, so tests compare it with a count taken earlier.
    int ButtonSounds() { return AudioManager::_Instance->buttonSFX.get()->playCount; }

    // Set by Start and null until then; the fixture does not own it.
    ABTest_Script* config = nullptr;
};

TEST_F(SettingsTest, OpeningThePausePanelShowsTheStoredSwitchesWithoutChangingThem) {
    struct Case {
        bool vibration, sfx;
    };
    Start();
    // Covers the four combinations of the two switches. The values are written straight into
    // GameMaster, so a panel that toggled a setting while drawing it would be caught by the checks
    // that follow.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        // A failure is labelled with two digits: "10" means vibration on and sound off.
        SCOPED_TRACE(std::to_string(c.vibration) + std::to_string(c.sfx));
        GameMaster::vibration = c.vibration;
        GameMaster::sfx = c.sfx;
        windows()->ShowPausePanel();
        // A knob takes half a second to slide, so after 0.6 s it rests at one end: x = 26 for on,
        // -26 for off.
        Seconds(0.6);
        EXPECT_EQ(GameMaster::vibration, c.vibration);
        EXPECT_EQ(GameMaster::sfx, c.sfx);
        SettingScript* s = settings();
        EXPECT_EQ(s->toggleBG->color, c.vibration ? s->onColor : s->offColor);
        EXPECT_EQ(s->sfxToggleBG->color, c.sfx ? s->onColor : s->offColor);
        EXPECT_FLOAT_EQ(s->toggleRect->anchoredPosition().x, c.vibration ? 26 : -26);
        EXPECT_FLOAT_EQ(s->sfxToggleRect->anchoredPosition().x, c.sfx ? 26 : -26);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.sfx ? 1 : 0);
        // Closing makes the next round go through opening again with its own values.
        windows()->ClosePausePanel();
        Frames(1);
    }
}

TEST_F(SettingsTest, OneTapFlipsASwitchAndSlidesItsKnobAcrossInHalfASecond) {
    Start();
    windows()->ShowPausePanel();
    Seconds(0.6);
    Press("Settings/VibrationToggle");
    EXPECT_FALSE(GameMaster::vibration);
    Seconds(0.25);
    // The knob travels from 26 to -26, with 0 as the middle. After half the time it must already
    // be past the middle but not yet at the end, so the slide starts fast and slows down.
    const float halfway = settings()->toggleRect->anchoredPosition().x;
    EXPECT_LT(halfway, 0);
    EXPECT_GT(halfway, -26);
    // 0.25 + 0.26 = 0.51 s, just over the length of the slide.
    Seconds(0.26);
    EXPECT_FLOAT_EQ(settings()->toggleRect->anchoredPosition().x, -26);
    EXPECT_EQ(settings()->toggleBG->color, settings()->offColor);
    EXPECT_TRUE(GameMaster::sfx);  // the other switch stays

    // The pause panel saves the settings as it closes.
    windows()->ClosePausePanel();
    EXPECT_FALSE(MustRead(kMain).vibration);
}

TEST_F(SettingsTest, SoundOffSilencesEverythingAndTheSwitchesOwnSounds) {
    Start();
    windows()->ShowPausePanel();
    Frames(1);
    // Counted after the panel has opened, so a sound made by opening it is not put down to the
    // switches.
    const int before = ButtonSounds();
    Press("Settings/SoundToggle");
    EXPECT_FALSE(GameMaster::sfx);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    // The setting checks come before the sound: this tap and the next are silent.
    Press("Settings/VibrationToggle");
    EXPECT_EQ(ButtonSounds(), before);
    Press("Settings/SoundToggle");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    // Three taps give one sound: the first turns sound off and is silent, the second falls while
    // it is off, and the third turns it on before its own sound is due.
    EXPECT_EQ(ButtonSounds(), before + 1);
}

TEST_F(SettingsTest, TheResetCaptionNamesTheCaseOnItsSecondLineAndTheDeveloperBlockIsForTestBuilds) {
    struct Case {
        bool testBuild;
        std::string lang, caseName, caption;
    };
    // An empty case name drops the whole second line, so the caption is "Reset" with no line break
    // after it. Plain text is compared, which leaves out any markup in the caption.
    for (const Case& c : {Case{false, "en", "B_fast", "Reset\nCase: B_fast"}, Case{true, "en", "", "Reset"},
                          Case{false, "zh-CHS", "", "重置"}, Case{true, "zh-CHS", "A", "重置\nCase: A"}}) {
        SCOPED_TRACE(c.lang + " " + c.caseName);
        Restart();
        // The language is chosen after the restart and before Start loads the scene, so the
        // captions are built in it.
        Localization::OverrideSystemLanguage(c.lang);
        Start(c.testBuild, c.caseName);
        windows()->ShowPausePanel();
        Frames(1);
        EXPECT_EQ(settings()->resetTxt->PlainText(), c.caption);
        EXPECT_EQ(At("Settings/Cheat")->gameObject->activeSelf(), c.testBuild);
    }
    // Continues in the scene of the last row, a test build with its pause panel open, so the
    // developer buttons can be pressed.
    const int coins = GameMaster::coin;
    Press("Settings/Cheat/MoneyButton");
    EXPECT_EQ(GameMaster::coin, coins + 5000);
    GameMaster::keyCount = 0;
    Press("Settings/Cheat/KeysButton");
    EXPECT_EQ(GameMaster::keyCount, 3);
}

TEST_F(SettingsTest, HomeLeavesTheLevelForTheMenuAndClosesThePausePanel) {
    Start();
    windows()->ShowPausePanel();
    Frames(1);
    Press("HomeButton");
    Frames(1);
    EXPECT_FALSE(windows()->pausePanel->activeSelf());
    EXPECT_TRUE(windows()->startPanel->activeSelf());
    EXPECT_FALSE(level()->isGameStarted);
    EXPECT_FALSE(windows()->isWindowOpen);
}

TEST_F(SettingsTest, ResetAsksFirstThenWipesBothSavesTheCaseAndTheReminderSoTheNextStartIsAFirstLaunch) {
    // Values unlike those of a first launch, so the checks at the end can tell a wiped game from
    // one that kept its data.
    GameMaster::coin = 1234;
    GameMaster::notifAsked = true;
    GameMaster::notifAllowed = true;
    Start(false, "B_fast");
    NotificationManager::_Instance->RequestNotif();
    NotificationManager::_Instance->SetDailyTask();
    // The reminder and both save files must exist at this point; otherwise finding them gone later
    // would prove nothing.
    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
    ASSERT_TRUE(DataFolder::Exists(kMain));
    ASSERT_TRUE(DataFolder::Exists(kBackup));
    windows()->ShowPausePanel();
    Frames(1);
    // One tap only asks; Cancel leaves everything, and the pause panel open behind the question.
    Press("Settings/ResetButton");
    Frames(1);
    ASSERT_TRUE(windows()->resetPanel->activeSelf());
    EXPECT_TRUE(DataFolder::Exists(kMain));
    ClickAt("ResetPanel/Card/CancelButton");
    Frames(1);
    EXPECT_FALSE(windows()->resetPanel->activeSelf());
    EXPECT_TRUE(windows()->pausePanel->activeSelf());
    EXPECT_TRUE(windows()->isWindowOpen);
    EXPECT_EQ(GameMaster::coin, 1234);
    EXPECT_FALSE(engine->quitRequested());

    Press("Settings/ResetButton");
    Frames(1);
    ClickAt("ResetPanel/Card/ResetButton");
    // No frame runs between the tap and these checks, so the wipe has to be complete within the
    // tap itself.
    EXPECT_FALSE(DataFolder::Exists(kMain));
    EXPECT_FALSE(DataFolder::Exists(kBackup));
    EXPECT_EQ(config->caseName, "");
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_TRUE(LocalNotifications::Store().channels.empty());

    // A new process.
    Restart();
    StartGameMaster();
    Frames(1);
    EXPECT_EQ(GameMaster::coin, 0);
    EXPECT_EQ(GameMaster::level, 1);
    EXPECT_FALSE(GameMaster::notifAsked);
    EXPECT_EQ(GameMaster::tasks.Count(), 0);
    // The backup was deleted above, so the one read here was written by the new start and must
    // hold fresh values.
    EXPECT_EQ(MustRead(kBackup).coin, 0);
}

}  // namespace
