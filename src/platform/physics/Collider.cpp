/*
 * Registers a collider with the physics backend while it is enabled and turns shape edits into
 * dirty flags there, leaving the rebuild for later.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine {

Collider::~Collider() {
    if (world_) world_->backend().Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again must not cause a rebuild.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    MarkShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return state_ ? state_->owner : nullptr;
}

void Collider::OnEnable() {
    if (world_) return;
    world_ = &Runtime::Current().Service<PhysicsWorld>();
    world_->backend().Add(*this);
}

void Collider::OnDisable() {
    if (!world_) return;
    world_->backend().Remove(*this);
    world_ = nullptr;
}

void Collider::MarkShapeChanged() {
    // Without a state there is nothing to invalidate; the new values simply wait in the fields.
    if (!state_) return;
    state_->shapeDirty = true;
    world_->backend().MarkStructureDirty();
}

}  // namespace engine
