#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace engine {

/// What a tween writes.
enum class TweenProperty {
    LocalPosition,
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalRotation,
    LocalScale,
    Float
};

/// One tween's data, shared by the runner (which owns it) and the handles (which watch it).
struct TweenState {
    TweenProperty property = TweenProperty::Float;
    /// The object the tween belongs to; once it is destroyed the tween ends without callbacks.
    Ref<Object> target;
    bool hasTarget = false;
    /// Start and end values: a vector in xyz, a float in x, a rotation as quaternion x, y, z, w.
    Vector4 from{0}, to{0};
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onComplete;

    float duration = 0;
    float delay = 0;
    double delayElapsed = 0;
    double elapsed = 0;
    Ease ease = Easing::kDefault;
    bool unscaledTime = false;
    bool started = false;  // start value captured (at creation, or when the delay ran out)
    bool active = true;
};

}  // namespace engine
