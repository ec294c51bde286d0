#include "screens/RateRequest.h"

#include "level/LevelController.h"
#include "platform/core/Service.h"
#include "screens/WindowManager.h"
#include "state/GameMaster.h"

void RateRequest::OnEnable() {
    const LevelController* level = LevelController::_Instance.get();
    // The panel opens with the ended level's mode still set, and `level` already counted on.
    if (!level || !level->IsTheMainGame() || GameMaster::level != afterLevel + 1) return;
    IfPresent(WindowManager::_Instance, &WindowManager::ShowRatePanel);
}
