#pragma once

class World;

namespace content {
// The first scene: the player state and the loading screen.
void BuildLoadingScene(World& world);
}  // namespace content
