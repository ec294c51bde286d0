#pragma once

#include "platform/physics/AxialCollider.h"

using CylinderCollider = AxialCollider<ColliderShapeKind::Cylinder>;
