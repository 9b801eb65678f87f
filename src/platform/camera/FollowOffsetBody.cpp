#include "platform/camera/FollowOffsetBody.h"

#include <cmath>

namespace engine {

Vector3 FollowOffsetBody::Step(Vector3 current, Vector3 followPosition, float deltaTime, bool snap) const {
    Vector3 desired = followPosition + followOffset;
    if (snap) return desired;
    Vector3 out = desired;
    for (int axis = 0; axis < 3; ++axis) {
        if (damping[axis] <= 0) continue;
        // Exponential approach: frame-rate independent, 1% of the gap left after `damping` seconds.
        constexpr float kLn100 = 4.6051702f;
        float keep = std::exp(-kLn100 * deltaTime / damping[axis]);
        out[axis] = desired[axis] + (current[axis] - desired[axis]) * keep;
    }
    return out;
}

}  // namespace engine
