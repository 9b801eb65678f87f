#pragma once

#include "content/prefabs/DuelAssets.h"
#include "duel/MoveableObstacle.h"
#include "platform/core/Prefab.h"

namespace content {

/// A patrolling creature: a kinematic body with a sphere collider, one health point and the obstacle
/// component on the root; the visible body (a bird with an animator) under it. The level gives it its
/// patrol points, speed and jitter.
engine::Prefab<MoveableObstacle> MoveableObstaclePrefab(const DuelAssets& assets);

}  // namespace content
