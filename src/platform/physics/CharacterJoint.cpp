/*
 * Registers a joint with the physics backend and reports later edits to it. OnEnable and OnDisable
 * pair Add with Remove through `world_`. Setters store their value first and then call Changed,
 * which does nothing while `state_` is null.
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine {

CharacterJoint::~CharacterJoint() {
    // Covers a joint destroyed while still registered; after OnDisable `world_` is null, so Remove
    // does not run twice.
    if (world_) world_->backend().Remove(*this);
}

void CharacterJoint::OnEnable() {
    if (world_) return;
    world_ = &Runtime::Current().Service<PhysicsWorld>();
    world_->backend().Add(*this);
}

void CharacterJoint::OnDisable() {
    if (!world_) return;
    world_->backend().Remove(*this);
    world_ = nullptr;
}

void CharacterJoint::Changed() {
    if (!state_) return;
    world_->backend().MarkJointDirty(*state_);
    world_->backend().MarkStructureDirty();
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // The connected body, anchor and axes define the joint frame, so changing one discards the
    // captured frame; limits and the collision flag keep it.
    if (state_) state_->frameCaptured = false;
    Changed();
}

void CharacterJoint::SetAnchor(Vector3 local) {
    anchor_ = local;
    if (state_) state_->frameCaptured = false;
    Changed();
}

void CharacterJoint::SetAxis(Vector3 local) {
    axis_ = local;
    if (state_) state_->frameCaptured = false;
    Changed();
}

void CharacterJoint::SetSwingAxis(Vector3 local) {
    swingAxis_ = local;
    if (state_) state_->frameCaptured = false;
    Changed();
}

void CharacterJoint::SetTwistLimits(float lowDegrees, float highDegrees) {
    lowTwist_ = lowDegrees;
    highTwist_ = highDegrees;
    Changed();
}

void CharacterJoint::SetSwingLimits(float swing1Degrees, float swing2Degrees) {
    swing1_ = swing1Degrees;
    swing2_ = swing2Degrees;
    Changed();
}

void CharacterJoint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Changed();
}

bool CharacterJoint::isConnected() const {
    // Being registered is not enough: a state without a constraint counts as unconnected.
    return state_ && state_->constraint;
}

}  // namespace engine
