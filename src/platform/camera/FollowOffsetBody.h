#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// How a virtual camera on the same object places itself behind its follow target: at the target's
/// world position plus `followOffset` (world axes, not turned with the target). Reach it through
/// VirtualCamera::followOffsetBody(); keep it as a Ref.
class FollowOffsetBody final : public Component {
public:
    // Authored.
    Vector3 followOffset{0, 0, -10};
    /// Per axis, the seconds the camera takes to close 99% of a gap to where it should be; 0 follows
    /// at once.
    Vector3 damping{0};

    /// The camera position after `deltaTime` seconds, from `current` towards `followPosition` plus
    /// the offset; `snap` jumps there (a camera just enabled).
    Vector3 Step(Vector3 current, Vector3 followPosition, float deltaTime, bool snap) const;
};

}  // namespace engine
