#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A sphere around `center` (local). Under uneven scale the largest axis scale sizes the radius.
class SphereCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace engine
