#pragma once
// The three box templates of the level (ordinary, bonus with a hinged lid, the juice blender) and the
// box of the payout grid.

#include <memory>

#include "platform/core/Template.h"

class Mesh;

namespace content {

struct BoxTemplates {
    Template box;
    Template bonusBox;
    Template fruitBox;
    Template completeBox;
};

// Interior half-width of a box; taken objects are kept inside it.
constexpr float kBoxInner = 1.1f;
constexpr float kBoxWall = 0.14f;
constexpr float kBoxHeight = 1.5f;

// `coin` is the coin that the payout grid turns objects into.
BoxTemplates MakeBoxTemplates(std::shared_ptr<Mesh> coinMesh);

}  // namespace content
