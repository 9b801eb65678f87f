#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A capsule around `center` (local): `height` is the full length including both caps, along the
/// local axis `direction` (0 = x, 1 = y, 2 = z). A height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    /// Values outside 0..2 are refused with an error.
    void SetDirection(int direction);

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
