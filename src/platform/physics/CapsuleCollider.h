#pragma once
// height runs end to end, caps included; the radius scales with the larger of the two other axes.

#include "platform/physics/AxialCollider.h"

using CapsuleCollider = AxialCollider<ColliderShapeKind::Capsule>;
