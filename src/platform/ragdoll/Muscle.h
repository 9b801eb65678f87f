#pragma once

#include "platform/animation/HumanBodyBones.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class CharacterJoint;
class Collider;
class Rigidbody;
class Transform;

/// One body part of a ragdoll and the animated bone it stands for.
struct Muscle {
    /// The body part's scene object; it carries the rigid body, the collider and the joint.
    Ref<Transform> joint;
    Ref<Rigidbody> rigidbody;
    Ref<Collider> collider;
    /// The joint holding this part to its parent part; null for the root part (the hips).
    Ref<CharacterJoint> characterJoint;
    /// The animated bone: the part follows it while kinematic, it follows the part while active.
    Ref<Transform> target;
    HumanBodyBones bone = HumanBodyBones::Hips;
    /// The bone's world rotation relative to the part's (constant; fixed in the rest pose).
    Quaternion targetOffset{1, 0, 0, 0};
    /// Whether the bone also takes the part's position (the root); other bones only turn.
    bool followPosition = false;
};

}  // namespace engine
