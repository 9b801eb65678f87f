#include "platform/camera/CameraState.h"

namespace engine {
namespace {

// a * 0 + b * 1 is b bit for bit, so a finished blend sits exactly on its camera.
float Mix(float a, float b, float t) {
    return a * (1 - t) + b * t;
}

}  // namespace

CameraState CameraState::Blend(const CameraState& a, const CameraState& b, float t) {
    if (t >= 1) return b;
    if (t <= 0) return a;
    CameraState out;
    out.position = a.position * (1 - t) + b.position * t;
    out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
    out.lens.fieldOfView = Mix(a.lens.fieldOfView, b.lens.fieldOfView, t);
    out.lens.nearClipPlane = Mix(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
    out.lens.farClipPlane = Mix(a.lens.farClipPlane, b.lens.farClipPlane, t);
    out.lens.orthographicSize = Mix(a.lens.orthographicSize, b.lens.orthographicSize, t);
    return out;
}

}  // namespace engine
