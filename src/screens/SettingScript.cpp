#include "screens/SettingScript.h"

#include "level/LevelController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/i18n/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTween.h"
#include "platform/ui/Text.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"
#include "services/AudioManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

void SettingScript::OnEnable() {
    SetVibrate(false);
    SetSFX(false);
    const ABTest_Script* config = ABTest_Script::_Instance.get();
    if (cheat) cheat->SetActive(config && config->isInTest);
    // The variant's name is for testers: a small second line, and none when no variant is in force.
    const std::string caseName = config ? config->caseName : std::string();
    if (resetTxt)
        resetTxt->text = Localization::Get("reset") +
                         (caseName.empty() ? std::string() : "<br><size=60%>Case: " + caseName + "</size>");
}

void SettingScript::SetVibrate(bool toggle) {
    if (toggle) GameMaster::vibration = !GameMaster::vibration;
    ShowSwitch(GameMaster::vibration, toggleBG.get(), toggleRect.get());
}

void SettingScript::SetSFX(bool toggle) {
    if (toggle) GameMaster::sfx = !GameMaster::sfx;
    // The volume also silences what is playing now; sounds check the setting themselves before starting.
    AudioListener::SetVolume(GameMaster::sfx ? 1.0f : 0.0f);
    // Comes after the setting and volume are updated, because ShowSwitch plays the click:
    // switching sound on is heard, switching it off is silent.
    ShowSwitch(GameMaster::sfx, sfxToggleBG.get(), sfxToggleRect.get());
}

void SettingScript::ShowSwitch(bool on, Image* background, RectTransform* knob) {
    if (background) background->color = on ? onColor : offColor;
    if (knob) {
        // A quick second toggle would otherwise leave two slides pulling the knob towards opposite
        // sides, x 26 for on and -26 for off.
        tween::Kill(knob);
        tween::AnchorPos(knob, {on ? kKnobTravel : -kKnobTravel, 0}, kKnobSeconds).SetEase(Ease::OutSine);
    }
    AudioManager::Sound(&AudioManager::buttonSFX).Play();
}

void SettingScript::GoToHomePage() {
    IfPresent(LevelController::_Instance, &LevelController::GoToMenu, true);
    IfPresent(WindowManager::_Instance, &WindowManager::ClosePausePanel);
}

void SettingScript::Reset() {
    // With no question to ask (a scene without one), the reset does not happen on one tap either.
    IfPresent(WindowManager::_Instance, &WindowManager::ShowResetPanel);
}

void SettingScript::ConfirmReset() {
    IfPresent(GameController::_Instance, &GameController::ResetTheGame);
}

void SettingScript::Money() {
    IfPresent(GameController::_Instance, &GameController::AddMoney, kDeveloperMoney);
}

void SettingScript::AllKeys() {
    IfPresent(GameController::_Instance, &GameController::KeyCheat);
}
