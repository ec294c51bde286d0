#pragma once
// The level's scene content: the play area, every template list of the level controller, the boxes,
// the payout grid and the tutorial hand, wired into a LevelController.

class LevelController;
class World;

namespace content {

// Builds the content and returns the controller (its object is named "LevelController").
LevelController* BuildLevel(World& world);

}  // namespace content
