#include "screens/WindowManager.h"

#include <string>

#include "platform/i18n/Localization.h"
#include "services/ABTest_Script.h"
#include "services/AudioManager.h"

namespace {
void SetActive(const Ref<GameObject>& go, bool value) {
    if (go) go->SetActive(value);
}
void ButtonSound() {
    if (AudioManager::_Instance) AudioManager::_Instance->buttonSFX.Play();
}
bool Config(const char* name) {
    return ABTest_Script::_Instance && ABTest_Script::_Instance->GetAsBool(name);
}
}  // namespace

void WindowManager::ShowStartPanel() {
    SetActive(startPanel, true);
    SetActive(topBarInGame, false);
    SetActive(pauseBtn, false);
    SetActive(shopBtn, false);
    SetActive(dailyBtn, false);
    SetActive(keysHolder, false);
}

void WindowManager::CloseStartPanel() {
    ButtonSound();
    SetActive(startPanel, false);
    SetActive(topBarInGame, true);
    SetActive(progressBar, false);
    SetActive(pauseBtn, true);
    SetActive(shopBtn, true);
    SetActive(dailyBtn, Config("dailyTask"));
    SetActive(keysHolder, Config("keyChest"));
    isWindowOpen = false;
}

void WindowManager::ShowCompletePanel() {
    isWindowOpen = true;
    SetActive(levelCompletePanel, true);
    SetActive(topBarInGame, false);
}

void WindowManager::ShowFailePanel() {
    const std::string seconds =
        ABTest_Script::_Instance ? ABTest_Script::_Instance->GetAsString("findOneTime") : "";
    if (failedButtonTxt) failedButtonTxt->text = Localization::Format("moreSec", seconds);
    if (AudioManager::_Instance) AudioManager::_Instance->failedSFX.Play();
    isWindowOpen = true;
    SetActive(levelFailedPanel, true);
}

void WindowManager::CloseCompletePanel() {
    isWindowOpen = false;
    SetActive(levelCompletePanel, false);
}

void WindowManager::CloseFailedPanel() {
    isWindowOpen = false;
    SetActive(levelFailedPanel, false);
}

void WindowManager::ShowChestPanel() {
    isWindowOpen = true;
    SetActive(keyPanel, true);
}

void WindowManager::CloseChestPanel() {
    isWindowOpen = false;
    SetActive(keyPanel, false);
}
