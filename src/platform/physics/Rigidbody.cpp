/*
 * Holds a rigid body's settings and, while the body is in the physics world, passes changes on to
 * its Bullet counterpart. `state_` decides the path: without it, values stay in the fields or go
 * to the transform; with it, they reach the Bullet body. Plain settings go through ApplySettings,
 * while changes to mass distribution or filtering mark the body dirty. Pose queries call
 * EnsureBuilt first, so that they don't read a body with a rebuild pending. Kinematic bodies
 * ignore forces and velocity writes.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

Rigidbody::~Rigidbody() {
    // A body destroyed while registered must still leave the backend, which would otherwise keep a
    // dangling pointer.
    if (world_) world_->backend().Remove(*this);
}

void Rigidbody::OnEnable() {
    if (world_) return;
    world_ = &Runtime::Current().Service<PhysicsWorld>();
    world_->backend().Add(*this);
}

void Rigidbody::OnDisable() {
    if (!world_) return;
    world_->backend().Remove(*this);
    world_ = nullptr;
}

void Rigidbody::SetMass(float mass) {
    // The negated test also refuses NaN, which `mass <= 0` would let through.
    if (!(mass > 0)) {
        Log::Error("Rigidbody '" + name() + "': mass must be positive, not " + std::to_string(mass));
        return;
    }
    mass_ = mass;
    if (state_) world_->backend().ApplySettings(*state_);
}

void Rigidbody::SetDrag(float drag) {
    // Negative damping would add speed, so it is raised to 0.
    drag_ = std::max(0.0f, drag);
    if (state_) world_->backend().ApplySettings(*state_);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    if (state_) world_->backend().ApplySettings(*state_);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (state_) world_->backend().ApplySettings(*state_);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Leaving early spares an unchanged body the reinsertion and rebuild below.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (!state_) return;
    auto& backend = world_->backend();
    backend.ApplySettings(*state_);
    backend.Reinsert(*state_);
    // Joints and riding triggers read the kind of body; rebuild them with it.
    backend.MarkBodyDirty(*state_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (state_) world_->backend().ApplySettings(*state_);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    detection_ = mode;
    if (state_) world_->backend().ApplySettings(*state_);
}

Vector3 Rigidbody::velocity() const {
    // Outside the world the field answers, holding the value set there.
    return state_ ? FromBt(state_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!state_) {
        velocity_ = velocity;
        return;
    }
    if (isKinematic_) return;
    // The factor scales each axis: with (1, 0, 1), a velocity of (4, 5, 6) becomes (4, 0, 6), so a
    // locked axis gains no speed.
    state_->body->setLinearVelocity(ToBt(velocity) * state_->body->getLinearFactor());
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    state_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return state_ ? FromBt(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 radiansPerSecond) {
    if (!state_) {
        angularVelocity_ = radiansPerSecond;
        return;
    }
    if (isKinematic_) return;
    state_->body->setAngularVelocity(ToBt(radiansPerSecond) * state_->body->getAngularFactor());
    state_->body->activate(true);
}

Vector3 Rigidbody::centerOfMass() const {
    // A pending rebuild can recompute the centre from the colliders, so it must run before the
    // field is read.
    if (state_) world_->backend().EnsureBuilt();
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    centerOfMass_ = local;
    // Marks the centre as chosen by the caller, as opposed to derived from the colliders.
    centerOfMassSet_ = true;
    if (state_) world_->backend().MarkBodyDirty(*state_);
}

void Rigidbody::SetInertiaTensorRotation(Quaternion rotation) {
    inertiaRotation_ = glm::normalize(rotation);
    if (state_) world_->backend().MarkBodyDirty(*state_);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (state_) world_->backend().EnsureBuilt();
    // Bullet places a body's origin at its centre of mass, so no offset is added here.
    if (state_) return FromBt(state_->body->getWorldTransform().getOrigin());
    // The offset is rotated but not scaled, because the centre is kept in world units.
    return transform().position() + transform().rotation() * centerOfMass_;
}

Vector3 Rigidbody::position() const {
    if (state_) world_->backend().EnsureBuilt();
    // A kinematic body follows its transform, so the transform answers for it, including moves
    // made since the last step.
    if (state_ && !isKinematic_) return FromBt(world_->backend().ObjectTransform(*state_).getOrigin());
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (state_) world_->backend().EnsureBuilt();
    if (state_ && !isKinematic_) return FromBt(world_->backend().ObjectTransform(*state_).getRotation());
    return transform().rotation();
}

void Rigidbody::SetPosition(Vector3 position) {
    if (state_) world_->backend().EnsureBuilt();
    if (!state_) {
        transform().SetPosition(position);
        return;
    }
    // Starting from the current placement and replacing only the origin keeps the rotation.
    btTransform placed = world_->backend().ObjectTransform(*state_);
    placed.setOrigin(ToBt(position));
    world_->backend().Teleport(*state_, placed, true);
}

void Rigidbody::SetRotation(Quaternion rotation) {
    if (state_) world_->backend().EnsureBuilt();
    if (!state_) {
        transform().SetRotation(rotation);
        return;
    }
    btTransform placed = world_->backend().ObjectTransform(*state_);
    placed.setRotation(ToBt(glm::normalize(rotation)));
    world_->backend().Teleport(*state_, placed, true);
}

void Rigidbody::MovePosition(Vector3 position) {
    // A kinematic body follows its transform; the step turns the move into a velocity that pushes.
    if (isKinematic_ || !state_) {
        transform().SetPosition(position);
        return;
    }
    SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (isKinematic_ || !state_) {
        transform().SetRotation(rotation);
        return;
    }
    SetRotation(rotation);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!state_) {
        Log::Error("Rigidbody '" + name() + "': AddForce on a body that is not in the physics world");
        return;
    }
    if (isKinematic_) return;
    btRigidBody& body = *state_->body;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: 3 m/s² on a 2 kg body
            // is applied as 6 N and gives 3 m/s² again.
            body.applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Mass plays no part here, and the linear factor keeps locked axes still.
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // AddForce has already logged a body without state; returning here avoids a second error from
    // AddTorque.
    if (!state_ || isKinematic_) return;
    Vector3 arm = worldPoint - worldCenterOfMass();
    // The force acts at the centre of mass, and this adds the turning part. An arm of (1, 0, 0)
    // and a force of (0, 10, 0) give a torque of (0, 0, 10).
    AddTorque(glm::cross(arm, force), mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!state_) {
        Log::Error("Rigidbody '" + name() + "': AddTorque on a body that is not in the physics world");
        return;
    }
    if (isKinematic_) return;
    btRigidBody& body = *state_->body;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Both ignore inertia: an angular acceleration, or a change of angular velocity at once.
            btVector3 change = t * body.getAngularFactor();
            if (mode == ForceMode::Acceleration) {
                btMatrix3x3 inverse = body.getInvInertiaTensorWorld();
                // Bullet multiplies torque by the inverse inertia, so the wanted change is
                // multiplied by the inertia first. With 0.5 on the inverse's diagonal, a change of
                // 4 needs a torque of 8. A determinant of 0 means the matrix cannot be inverted,
                // and no torque is applied.
                if (inverse.determinant() != 0) body.applyTorque(inverse.inverse() * change);
            } else {
                body.setAngularVelocity(body.getAngularVelocity() + change);
            }
            break;
        }
    }
    body.activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    // Unlike AddForce, this skips a body outside the world without logging.
    if (!state_ || isKinematic_) return;
    Vector3 target = worldCenterOfMass();
    float distance = glm::length(target - centre);
    float falloff = 1;
    if (radius > 0) {
        if (distance >= radius) return;
        // Distance is measured from the real centre, not the lowered one. With force 100, radius
        // 10 and distance 4, the falloff is 0.6 and the push 60.
        falloff = 1 - distance / radius;
    }
    // Lowering the centre tilts the push upwards: for a centre at the origin, a modifier of 3 and
    // a target at (4, 0, 0), the direction becomes (0.8, 0.6, 0).
    Vector3 apparent = centre - Vector3(0, upwardsModifier, 0);
    Vector3 direction = target - apparent;
    float length = glm::length(direction);
    // A body sitting on the lowered centre has no direction, and dividing by its length would
    // fail, so it is pushed straight up.
    direction = length > 1e-6f ? direction / length : Vector3(0, 1, 0);
    AddForce(direction * (force * falloff), mode);
}

void Rigidbody::SetCollisionGroup(int group) {
    if (group < 0 || group >= kCollisionGroupCount) {
        Log::Error("Rigidbody.SetCollisionGroup on '" + gameObject().name() + "': group " +
                   std::to_string(group) + " is not in 0.." + std::to_string(kCollisionGroupCount - 1));
        return;
    }
    collisionGroup_ = group;
    RefilterBody();
}

void Rigidbody::SetCollisionMask(std::uint32_t groups) {
    // Five groups leave the low five bits, so 0xFF is stored as 0x1F.
    collisionMask_ = groups & kAllCollisionGroups;
    RefilterBody();
}

void Rigidbody::RefilterBody() {
    if (!state_) return;
    auto& backend = world_->backend();
    // Bullet takes a body's group and mask when it is added to the world, so a new filter needs a
    // fresh insertion.
    backend.Reinsert(*state_);
    // Riding triggers carry the body's filter too.
    backend.MarkBodyDirty(*state_);
}

void Rigidbody::SetSleepThreshold(float speed) {
    sleepThreshold_ = std::max(0.0f, speed);
    if (state_) world_->backend().ApplySettings(*state_);
}

bool Rigidbody::IsSleeping() const {
    // Bodies outside the world and kinematic ones report false.
    return state_ && !isKinematic_ && !state_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (state_ && !isKinematic_) state_->body->activate(true);
}

}  // namespace engine
