#pragma once

#include "platform/camera/LensSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// The real camera the renderer draws from: its object's transform gives the view, the lens the
/// projection. A CameraBrain on the same object drives both from the live virtual camera.
class Camera final : public Behaviour {
public:
    // Authored.
    LensSettings lens;
    bool orthographic = false;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    /// The enabled camera on an active object tagged "MainCamera" (the first made), else the first
    /// enabled camera; nullptr when there is none.
    static Camera* main();

    float fieldOfView() const { return lens.fieldOfView; }
    float nearClipPlane() const { return lens.nearClipPlane; }
    float farClipPlane() const { return lens.farClipPlane; }
};

}  // namespace engine
