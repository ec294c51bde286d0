#include "powerups/PowerUpManager.h"

#include "platform/core/GameObject.h"

void PowerUpManager::ClearAllButtons() {
    for (auto& p : powerups)
        if (p) p->SetActive(false);
    tmpTimer = 0;
    show = false;
}

void PowerUpManager::ClearAll() {
    ClearAllButtons();
    for (auto* go : {&helperHand, &flyKey, &flyCoin})
        if (*go) (*go)->SetActive(false);
}

void PowerUpManager::AddMagnet() {}
void PowerUpManager::AddBomb() {}
void PowerUpManager::HelperHandShow() {}
