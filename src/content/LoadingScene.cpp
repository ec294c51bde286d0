#include "content/LoadingScene.h"

#include "content/ABTestContent.h"

#include "platform/core/World.h"
#include "services/AnalyticsManager.h"
#include "state/GameMaster.h"
#include "state/Loading.h"

namespace content {
void BuildLoadingScene(World& world) {
    // GameMaster comes first: the state must be loaded before anything else reads it.
    world.CreateGameObject("GameMaster")->AddComponent<GameMaster>();
    BuildABTest(world);
    // Started here, before the game scene's advertising manager records its first ad event.
    world.CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
    world.CreateGameObject("Loading")->AddComponent<Loading>();
}
}  // namespace content
