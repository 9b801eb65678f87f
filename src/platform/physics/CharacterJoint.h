#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace bullet {
class BulletWorld;
struct JointState;
}  // namespace bullet

/// A ball joint with twist and swing limits between the Rigidbody on this object and `connectedBody`
/// (or the world when none), as used between the bones of a ragdoll.
///
/// The joint frame sits at `anchor` (local to this object, world units); its twist axis is `axis` and
/// its first swing axis `swingAxis` (both local; the second swing axis is their cross product). Where
/// the frame lies on the connected body is taken from the placement of both bodies when the joint
/// first joins the world, so build the ragdoll in its rest pose. Limits are in degrees: twist from
/// `lowTwistLimit` to `highTwistLimit` (each within -180..180), swing up to `swing1Limit` about the
/// first swing axis (below 90) and `swing2Limit` about the second. Changes made while the joint is in
/// the world take effect before the next step. The linked bodies do not collide with each other
/// unless `enableCollision`. The joint is active while this component is enabled and active and both
/// bodies are in the world.
class CharacterJoint final : public Behaviour {
public:
    ~CharacterJoint() override;

    Ref<Rigidbody> connectedBody() const { return connectedBody_; }
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(Vector3 local);
    Vector3 axis() const { return axis_; }
    void SetAxis(Vector3 local);
    Vector3 swingAxis() const { return swingAxis_; }
    void SetSwingAxis(Vector3 local);
    float lowTwistLimit() const { return lowTwist_; }
    float highTwistLimit() const { return highTwist_; }
    void SetTwistLimits(float lowDegrees, float highDegrees);
    float swing1Limit() const { return swing1_; }
    float swing2Limit() const { return swing2_; }
    void SetSwingLimits(float swing1Degrees, float swing2Degrees);
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    /// True while the joint holds its bodies in the physics world.
    bool isConnected() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class bullet::BulletWorld;
    void Changed();

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_{0};
    Vector3 axis_{1, 0, 0};
    Vector3 swingAxis_{0, 1, 0};
    float lowTwist_ = -20;
    float highTwist_ = 70;
    float swing1_ = 40;
    float swing2_ = 0;
    bool enableCollision_ = false;
    PhysicsWorld* world_ = nullptr;
    bullet::JointState* state_ = nullptr;
};

}  // namespace engine
