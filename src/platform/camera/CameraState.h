#pragma once

#include "platform/camera/LensSettings.h"
#include "platform/core/Math.h"

namespace engine {

/// A camera pose in world space with its lens: what a virtual camera wants and what a brain shows.
struct CameraState {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    LensSettings lens;

    /// The pose a fraction `t` of the way from `a` to `b`: positions and lenses in a straight line,
    /// rotations the shortest way. Exactly `b` at 1.
    static CameraState Blend(const CameraState& a, const CameraState& b, float t);
};

}  // namespace engine
