/*
 * Restarts the countdown at each enable and shows the share left, 0.5 at 7.5 seconds. At zero, or
 * once a window opens, it has PowerUpManager clear every offer.
 */
#include "powerups/PowerUpTimer.h"

#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "powerups/PowerUpManager.h"
#include "screens/WindowManager.h"

void PowerUpTimer::OnEnable() {
    timer = kSeconds;
    if (filler) filler->SetFillAmount(1);
}

void PowerUpTimer::Update() {
    timer -= Time::deltaTime;
    if (filler) filler->SetFillAmount(timer / kSeconds);
    const bool panelOpen = WindowManager::_Instance && WindowManager::_Instance->isWindowOpen;
    if ((timer <= 0 || panelOpen) && PowerUpManager::_Instance) PowerUpManager::_Instance->ClearAll();
}
