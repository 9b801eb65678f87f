/*
 * Builds and removes the Bullet constraint behind each CharacterJoint. RebuildJoint drops the old
 * constraint, finds both bodies, derives the joint's frames and limits, and adds a new constraint
 * to the world. DropJointsOf detaches a body's joints and marks them dirty, so that they can be
 * built again.
 */
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine::bullet {

// The world keeps a plain pointer to the constraint, so it must be removed there before it is
// freed.
void BulletWorld::DropJoint(JointState& j) {
    if (j.constraint) {
        world_->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    j.a = j.b = nullptr;
}

// Also catches joints still waiting for their other body, since those remember `a` or `b` without
// having a constraint.
void BulletWorld::DropJointsOf(BodyState& body) {
    for (auto& j : joints_)
        if (j->a == &body || j->b == &body) {
            DropJoint(*j);
            j->dirty = true;
        }
}

void BulletWorld::RebuildJoint(JointState& j) {
    DropJoint(j);
    j.dirty = false;
    CharacterJoint& joint = *j.joint;
    BodyState* a = nullptr;
    if (auto found = bodyByObject_.find(&joint.gameObject()); found != bodyByObject_.end()) a = found->second;
    Rigidbody* connected = joint.connectedBody_.get();
    BodyState* b = connected ? connected->state_ : nullptr;
    if (!a || (connected && !b) || a == b) {
        // Not both bodies in the world yet: remember what was seen, so that their arrival is noticed.
        j.a = a;
        j.b = b;
        // -1 stands for a body that is absent.
        j.generationA = a ? a->generation : -1;
        j.generationB = b ? b->generation : -1;
        return;
    }
    // Builds three perpendicular axes with the twist along x. A zero axis falls back to (1, 0, 0).
    // A swing axis parallel to x makes the cross product vanish, so another helper is used: x =
    // (0, 1, 0) takes (1, 0, 0) and gives z = (0, 0, -1), y = (1, 0, 0).
    Vector3 x = Math::Normalized(joint.axis_);
    if (glm::dot(x, x) < 0.5f) x = Vector3(1, 0, 0);
    Vector3 z = glm::cross(x, joint.swingAxis_);
    if (glm::dot(z, z) < 1e-8f) z = glm::cross(x, std::abs(x.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
    z = glm::normalize(z);
    Vector3 y = glm::cross(z, x);
    // The constructor takes rows, so the axes end up as columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform frameOnObjectA(basis, ToBt(joint.anchor_));
    btTransform objectA = ObjectTransform(*a);
    // Captured once. With a connected body, later rebuilds reuse the first relative pose instead
    // of taking a bent joint as its new rest pose.
    if (!j.frameCaptured) {
        btTransform jointWorld = objectA * frameOnObjectA;
        j.frameOnB = b ? ObjectTransform(*b).inverse() * jointWorld : jointWorld;
        j.frameCaptured = true;
    }
    btTransform frameA = a->comFrame.inverse() * frameOnObjectA;
    if (b) {
        btTransform frameB = b->comFrame.inverse() * j.frameOnB;
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, *b->body, frameA, frameB);
    } else {
        // Held to the world: move the body's frame so that it matches the captured world frame.
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, frameA);
    }
    constexpr float kRad = 3.14159265358979f / 180.0f;
    auto clampDeg = [](float v, float lo, float hi) { return std::clamp(v, lo, hi); };
    float low = clampDeg(joint.lowTwist_, -180, 180) * kRad,
          high = clampDeg(joint.highTwist_, -180, 180) * kRad;
    // Bullet treats a lower limit above the upper one as a free axis, so reversed limits must be
    // put in order.
    if (low > high) std::swap(low, high);
    // Swing about y stops at 89 degrees, short of the 90 where the middle Euler angle becomes
    // degenerate.
    float swing1 = clampDeg(joint.swing1_, 0, 89) * kRad, swing2 = clampDeg(joint.swing2_, 0, 180) * kRad;
    // Equal linear limits lock the two anchors together.
    j.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
    j.constraint->setLinearUpperLimit(btVector3(0, 0, 0));
    j.constraint->setAngularLowerLimit(btVector3(low, -swing1, -swing2));
    j.constraint->setAngularUpperLimit(btVector3(high, swing1, swing2));
    world_->addConstraint(j.constraint.get(), !joint.enableCollision_);
    // A sleeping body would not react to the new constraint.
    a->body->activate(true);
    if (b) b->body->activate(true);
    j.a = a;
    j.b = b;
    j.generationA = a->generation;
    j.generationB = b ? b->generation : -1;
}

}  // namespace engine::bullet
