#pragma once
// The power-ups' scene content: the power-up manager with its three offer buttons and their countdowns,
// the bomb template, the helper hand, the flying coin and key.

#include <memory>

#include "platform/core/Template.h"

class Button;
class FlyingObject;
class GameObject;
class HelperHand;
class Mesh;
class PowerUpManager;
class World;
class WindowManager;

namespace content {

struct PowerUpParts {
    PowerUpManager* manager = nullptr;
    // In the manager's order: the magnet (also the find-one offer), the bomb, the helper hand.
    Button* magnetButton = nullptr;
    Button* bombButton = nullptr;
    Button* helperButton = nullptr;
    FlyingObject* flyCoin = nullptr;
    FlyingObject* flyKey = nullptr;
    HelperHand* helper = nullptr;
};

// The buttons go on the window manager's fixed layer, the flying rewards on its moving layer, the
// helper hand into the 3D scene. `magnet` is the magnet's object template.
PowerUpParts BuildPowerUps(World& world, WindowManager& windows, Template magnet);

// A round bomb with a fuse that fizzes; carries BombScript.
Template BombTemplate();
std::shared_ptr<Mesh> BombMesh();
std::shared_ptr<Mesh> HelperHandMesh();

}  // namespace content
