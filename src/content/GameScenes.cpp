#include "content/GameScenes.h"

#include "content/ABTestContent.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace content {
void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register(0, "Loading", [](World& world) { BuildABTest(world); });
    scenes.Register(1, "Game_Invert", [](World&) {});
}
}  // namespace content
