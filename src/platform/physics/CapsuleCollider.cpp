/*
 * Stores the capsule's values and, after each accepted change, marks the shape as changed instead
 * of rebuilding it on the spot.
 */
#include "platform/physics/CapsuleCollider.h"

#include <string>

#include "platform/core/Log.h"

namespace engine {

void CapsuleCollider::SetCenter(Vector3 center) {
    center_ = center;
    MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // A refused value such as 3 leaves the old axis and the built shape as they were.
    if (direction < 0 || direction > 2) {
        Log::Error("CapsuleCollider: direction must be 0, 1 or 2, not " + std::to_string(direction));
        return;
    }
    direction_ = direction;
    MarkShapeChanged();
}

}  // namespace engine
