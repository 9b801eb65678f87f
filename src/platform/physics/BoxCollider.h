#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A box of `size` (local units, before scale) around `center` (local).
class BoxCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size);

private:
    Vector3 center_{0};
    Vector3 size_{1};
};

}  // namespace engine
