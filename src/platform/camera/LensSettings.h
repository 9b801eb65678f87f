#pragma once

namespace engine {

/// What a camera sees through: vertical field of view in degrees, clip distances in world units, and
/// the half height of an orthographic view.
struct LensSettings {
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float orthographicSize = 5;
    friend bool operator==(const LensSettings&, const LensSettings&) = default;
};

}  // namespace engine
