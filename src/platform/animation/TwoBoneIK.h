#pragma once

#include "platform/core/Math.h"

namespace engine {

class Transform;

/// Turns `upper` and `middle` so that `end` (a child of `middle`, itself a child of `upper`) reaches
/// `target` in world space, or points at it as far as the chain reaches. The bend keeps the chain's
/// current plane; a straight chain bends towards `bendHint` (a world direction). Lengths are not changed.
void SolveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vector3 target, Vector3 bendHint);

}  // namespace engine
