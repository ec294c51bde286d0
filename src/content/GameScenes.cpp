#include "content/GameScenes.h"

#include "content/GameScene.h"
#include "content/LoadingScene.h"
#include "platform/core/SceneManager.h"

namespace content {
void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register(0, "Loading", BuildLoadingScene);
    scenes.Register(1, "Game_Invert", BuildGameScene);
}
}  // namespace content
