#pragma once
// Bullet shapes for collider descriptions, with the object's scale baked in (Bullet's own local
// scaling would stretch a sphere by its x axis only).

#include <btBulletDynamicsCommon.h>

#include <glm/vec3.hpp>
#include <memory>

#include "platform/physics/Collider.h"

namespace physics_detail {

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape, glm::vec3 scale);

}  // namespace physics_detail
