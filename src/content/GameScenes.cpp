#include "content/GameScenes.h"

#include "content/GameScene.h"
#include "content/LoadingScene.h"
#include "platform/core/SceneManager.h"
#include "platform/time/Time.h"

namespace content {
void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register(0, "Loading", BuildLoadingScene);
    scenes.Register(1, "Game_Invert", BuildGameScene);
    Time::timeScale = kPlayTimeScale;
}
}  // namespace content
