#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine::bullet {

/// The Bullet shape of `collider` at world scale `scale`, with its offset from the collider's frame
/// (centre, heightfield origin) in world units. Null for a collider without a usable shape (an empty
/// terrain).
std::unique_ptr<ShapeHolder> BuildShape(const Collider& collider, Vector3 scale);

/// Half the thinnest extent of a shape, for continuous detection.
float ThinnestHalfExtent(const btCollisionShape& shape);

}  // namespace engine::bullet
