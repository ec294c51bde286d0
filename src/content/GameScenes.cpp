#include "content/GameScenes.h"

#include "content/Catalogue.h"
#include "content/GameScene.h"
#include "content/LoadingScene.h"
#include "platform/core/SceneManager.h"

namespace content {
void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register(0, "Loading", BuildLoadingScene);
    scenes.Register(1, "Game_Invert", BuildGameScene);
}

std::string CheckShippedContent() {
    const CatalogueResult catalogue = Catalogue::Load();
    return catalogue ? std::string() : catalogue.error;
}
}  // namespace content
