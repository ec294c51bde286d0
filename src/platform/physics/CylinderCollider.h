#pragma once
// A cylinder of `radius` and `height` (end to end) along the local axis `direction`, about `center`; the
// height scales with that axis, the radius with the larger of the other two.

#include "platform/physics/AxialCollider.h"

using CylinderCollider = AxialCollider<ColliderShapeKind::Cylinder>;
