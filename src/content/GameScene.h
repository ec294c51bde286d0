#pragma once

class World;

namespace content {
// The game scene "Game_Invert": cameras, the gift stand, the interface and the managers.
void BuildGameScene(World& world);
}  // namespace content
