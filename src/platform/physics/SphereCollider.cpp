/*
 * Both setters store the new value, then call MarkShapeChanged to flag the shape as changed.
 */
#include "platform/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetCenter(Vector3 center) {
    center_ = center;
    MarkShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeChanged();
}

}  // namespace engine
