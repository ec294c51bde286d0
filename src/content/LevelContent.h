#pragma once
// The level's scene content on a built play area: every template list of the level controller, the
// boxes, the payout grid and the tutorial hand, wired into a LevelController.

class LevelController;
class Template;
class World;

namespace content {

struct PlayArea;

// Builds the content and returns the controller (its object is named "LevelController"). `magnet`, if
// given, receives the magnet's template, made from the same catalogue as the level's objects.
LevelController* BuildLevel(World& world, const PlayArea& area, Template* magnet = nullptr);

}  // namespace content
