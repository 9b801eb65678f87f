#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
namespace bullet {
class BulletWorld;
struct BodyState;
}  // namespace bullet

/// A body moved by the physics world. Its colliders are those on its object and on children without a
/// rigid body of their own. Dynamic bodies write their transform after each step; kinematic bodies
/// follow their transform (also when a parent moves it) and push dynamic bodies without being pushed.
/// Setting the transform of a dynamic body teleports it. A body nested below another body (an arrow
/// stuck in a limb) never collides with that carrier. A body takes part while enabled and active;
/// values set before then are kept. Units: metres, kilograms, seconds, radians for angular velocity.
class Rigidbody final : public Behaviour {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    /// Values at or below zero are refused with an error.
    void SetMass(float mass);
    /// Linear damping per second (0: none).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    /// A kinematic body keeps its place in the world but no longer reacts to forces or contacts.
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    /// Frozen axes also zero the matching parts of the current velocity.
    void SetConstraints(RigidbodyConstraints constraints);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation interpolation) { interpolation_ = interpolation; }
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    /// Continuous detection sweeps a sphere a little smaller than the thinnest side of the body's
    /// shapes whenever the body moves more than that in one step.
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    /// World velocity of the centre of mass. Kinematic bodies report the motion of their last step.
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);

    /// Centre of mass in the object's local frame (world units, scale not applied). Until set it is
    /// the volume-weighted centre of the solid colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    /// Rotation of the principal axes of inertia relative to the object.
    Quaternion inertiaTensorRotation() const { return inertiaRotation_; }
    void SetInertiaTensorRotation(Quaternion rotation);
    /// Centre of mass in world space.
    Vector3 worldCenterOfMass() const;

    /// The body's object placement as the physics world sees it.
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports: the body and its transform move at once, velocities are kept.
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    /// Moves the body to `position`: a kinematic body sweeps there in the next step (pushing what is in
    /// the way); a dynamic body is placed there at once.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// `force` in the body's local axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// A push away from `centre` applied to the centre of mass: full `force` at the centre, falling off
    /// linearly to nothing at `radius` (and nothing beyond; a radius of 0 or less never falls off). The
    /// direction is taken from a centre moved down by `upwardsModifier`, which lifts the push.
    void AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    /// Below this speed (m/s, and rad/s) for two seconds a body falls asleep until something wakes
    /// it; 0 keeps it always awake.
    /// Collision groups let whole sets of bodies pass through each other. A body is in one group
    /// (0 until set) and two bodies meet only when each one's mask holds the other's group; masks
    /// hold every group until set. Colliders without a body are in group 0 and meet every group;
    /// triggers riding on a body take its group. Contacts and triggers are filtered alike; queries
    /// (rays, overlaps) see every group.
    static constexpr int kCollisionGroupCount = 5;
    static constexpr std::uint32_t kAllCollisionGroups = (1u << kCollisionGroupCount) - 1;
    int collisionGroup() const { return collisionGroup_; }
    /// A group outside 0..kCollisionGroupCount-1 is refused with an error.
    void SetCollisionGroup(int group);
    std::uint32_t collisionMask() const { return collisionMask_; }
    /// Bit g set: meets bodies of group g. Bits beyond the groups are ignored.
    void SetCollisionMask(std::uint32_t groups);

    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float speed);
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class bullet::BulletWorld;
    void RefilterBody();
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float sleepThreshold_ = 0.05f;
    int collisionGroup_ = 0;
    std::uint32_t collisionMask_ = kAllCollisionGroups;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool centerOfMassSet_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0};
    Vector3 centerOfMass_{0};
    Quaternion inertiaRotation_{1, 0, 0, 0};
    PhysicsWorld* world_ = nullptr;
    bullet::BodyState* state_ = nullptr;
};

}  // namespace engine
