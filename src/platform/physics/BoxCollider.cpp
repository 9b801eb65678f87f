/*
 * Stores the box's centre and size, calling MarkShapeChanged after every write.
 */
#include "platform/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetCenter(Vector3 center) {
    center_ = center;
    MarkShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    size_ = size;
    MarkShapeChanged();
}

}  // namespace engine
