#include "platform/ragdoll/HumanRagdollBuilder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/RagdollController.h"

namespace engine {
namespace {

using B = HumanBodyBones;

// How a part is held to its parent. A ball joint twists about the part's length and swings first
// about the character's right (bending forward and back) or, for a shoulder, about its forward. A
// hinge (elbow, knee) twists about the axis it folds around, towards the front or the back, and
// barely swings.
enum class JointKind { Ball, Shoulder, ElbowHinge, KneeHinge };

struct JointLimits {
    float lowTwist = 0, highTwist = 0, swing1 = 0, swing2 = 0;  // degrees
    JointKind kind = JointKind::Ball;
};

struct PartSpec {
    B bone;
    std::optional<B> parent;  // the part it is jointed to
    float massShare;
    float radius;  // fraction of the character's height
    JointLimits limits;
};

// Parents first, so a part's parent already exists when its joint is made.
const std::array<PartSpec, 11> kParts = {{
    {B::Hips, std::nullopt, 0.15f, 0.06f, {}},
    {B::Spine, B::Hips, 0.30f, 0.085f, {-15, 15, 25, 20, JointKind::Ball}},
    {B::Head, B::Spine, 0.08f, 0.065f, {-45, 45, 35, 30, JointKind::Ball}},
    {B::LeftUpperArm, B::Spine, 0.03f, 0.03f, {-45, 45, 80, 80, JointKind::Shoulder}},
    {B::LeftLowerArm, B::LeftUpperArm, 0.02f, 0.027f, {-5, 130, 5, 5, JointKind::ElbowHinge}},
    {B::RightUpperArm, B::Spine, 0.03f, 0.03f, {-45, 45, 80, 80, JointKind::Shoulder}},
    {B::RightLowerArm, B::RightUpperArm, 0.02f, 0.027f, {-5, 130, 5, 5, JointKind::ElbowHinge}},
    {B::LeftUpperLeg, B::Hips, 0.10f, 0.045f, {-25, 25, 80, 35, JointKind::Ball}},
    {B::LeftLowerLeg, B::LeftUpperLeg, 0.055f, 0.035f, {-5, 130, 5, 5, JointKind::KneeHinge}},
    {B::RightUpperLeg, B::Hips, 0.10f, 0.045f, {-25, 25, 80, 35, JointKind::Ball}},
    {B::RightLowerLeg, B::RightUpperLeg, 0.055f, 0.035f, {-5, 130, 5, 5, JointKind::KneeHinge}},
}};

constexpr std::array<B, 16> kRequired = {
    B::Hips,     B::Spine,         B::Neck,          B::Head,      B::LeftUpperArm, B::LeftLowerArm,
    B::LeftHand, B::RightUpperArm, B::RightLowerArm, B::RightHand, B::LeftUpperLeg, B::LeftLowerLeg,
    B::LeftFoot, B::RightUpperLeg, B::RightLowerLeg, B::RightFoot,
};

struct Segment {
    Vector3 from, to;
};

// The stretch of body each part's capsule covers, in the rest pose (world space).
Segment SegmentOf(B bone, const Animator& a, float height) {
    auto at = [&](B b) { return a.GetBoneTransform(b)->position(); };
    auto beyond = [&](B from, B to, float share) { return at(to) + (at(to) - at(from)) * share; };
    switch (bone) {
        case B::Hips:
            return {at(B::LeftUpperLeg), at(B::RightUpperLeg)};
        case B::Spine: {
            // The torso starts above the hips so it does not sink into the thighs.
            Transform* chest = a.GetBoneTransform(B::Chest);
            return {chest ? chest->position() : glm::mix(at(B::Spine), at(B::Neck), 0.4f), at(B::Neck)};
        }
        case B::Head:
            return {at(B::Head), at(B::Head) + glm::normalize(at(B::Head) - at(B::Neck)) * (0.06f * height)};
        case B::LeftUpperArm:
            return {at(B::LeftUpperArm), at(B::LeftLowerArm)};
        case B::LeftLowerArm:
            return {at(B::LeftLowerArm), beyond(B::LeftLowerArm, B::LeftHand, 0.3f)};
        case B::RightUpperArm:
            return {at(B::RightUpperArm), at(B::RightLowerArm)};
        case B::RightLowerArm:
            return {at(B::RightLowerArm), beyond(B::RightLowerArm, B::RightHand, 0.3f)};
        case B::LeftUpperLeg:
            return {at(B::LeftUpperLeg), at(B::LeftLowerLeg)};
        case B::LeftLowerLeg:
            return {at(B::LeftLowerLeg), at(B::LeftFoot)};
        case B::RightUpperLeg:
            return {at(B::RightUpperLeg), at(B::RightLowerLeg)};
        case B::RightLowerLeg:
            return {at(B::RightLowerLeg), at(B::RightFoot)};
        default:
            return {at(bone), at(bone)};
    }
}

Vector3 Perpendicular(Vector3 unit) {
    Vector3 p = glm::cross(unit, Vector3(0, 1, 0));
    if (glm::length(p) < 1e-3f) p = glm::cross(unit, Vector3(1, 0, 0));
    return glm::normalize(p);
}

}  // namespace

RagdollController* HumanRagdollBuilder::Build(Animator& animator, const Settings& settings) {
    for (B bone : kRequired)
        if (!animator.GetBoneTransform(bone)) {
            Log::Error("HumanRagdollBuilder: the avatar of '" + animator.gameObject().name() + "' has no " +
                       std::string(HumanBodyBoneName(bone)) + " bone");
            return nullptr;
        }

    // Joints take their frames from the placement at creation, so build in the rest pose.
    for (int b = 0; b < kHumanBoneCount; ++b) {
        auto bone = static_cast<B>(b);
        if (Transform* t = animator.avatar.Get(bone)) {
            t->SetLocalPosition(animator.avatar.restPosition(bone));
            t->SetLocalRotation(animator.avatar.restRotation(bone));
        }
    }

    Transform& root = animator.transform();
    const Vector3 forward = root.forward();
    const float height = glm::distance(animator.GetBoneTransform(B::Head)->position(),
                                       glm::mix(animator.GetBoneTransform(B::LeftFoot)->position(),
                                                animator.GetBoneTransform(B::RightFoot)->position(), 0.5f));

    auto* controller = animator.gameObject().AddComponent<RagdollController>();
    GameObject* container = GameObject::Create("Ragdoll", root);
    std::array<Rigidbody*, kHumanBoneCount> bodies{};
    float shares = 0;
    for (const PartSpec& shape : kParts)
        shares += shape.massShare;

    for (const PartSpec& shape : kParts) {
        Transform& bone = *animator.GetBoneTransform(shape.bone);
        const Segment segment = SegmentOf(shape.bone, animator, height);
        const Vector3 along = glm::normalize(segment.to - segment.from);
        const float radius = shape.radius * height;

        // The part's y axis runs along its capsule; its origin is the bone's, which is the joint.
        GameObject* part =
            GameObject::Create(std::string(HumanBodyBoneName(shape.bone)), container->transform());
        const Quaternion partRotation = Math::FromToRotation(Vector3(0, 1, 0), along);
        part->transform().SetPositionAndRotation(bone.position(), partRotation);

        auto* body = part->AddComponent<Rigidbody>();
        body->SetMass(settings.totalMass * shape.massShare / shares);
        body->SetIsKinematic(true);
        body->SetAngularDrag(0.5f);
        bodies[static_cast<int>(shape.bone)] = body;

        // Shapes follow the object's scale; a scaled skin model gets the same body in world units.
        const float scale = std::max(part->transform().lossyScale().x, 1e-6f);
        auto* capsule = part->AddComponent<CapsuleCollider>();
        capsule->SetDirection(1);
        capsule->SetRadius(radius / scale);
        capsule->SetHeight((glm::distance(segment.from, segment.to) + radius) / scale);
        capsule->SetCenter(part->transform().InverseTransformPoint(glm::mix(segment.from, segment.to, 0.5f)));

        Muscle muscle;
        muscle.joint = &part->transform();
        muscle.rigidbody = body;
        muscle.collider = capsule;
        muscle.target = &bone;
        muscle.bone = shape.bone;
        muscle.targetOffset = glm::inverse(partRotation) * bone.rotation();
        muscle.followPosition = !shape.parent;

        if (shape.parent) {
            auto* joint = part->AddComponent<CharacterJoint>();
            joint->SetConnectedBody(bodies[static_cast<int>(*shape.parent)]);
            joint->SetAnchor(Vector3(0));
            Vector3 twist = along;
            Vector3 swing = root.right();
            switch (shape.limits.kind) {
                case JointKind::Ball:
                    break;
                case JointKind::Shoulder:
                    swing = forward;
                    break;
                case JointKind::ElbowHinge:
                case JointKind::KneeHinge: {
                    // A positive twist about this axis turns the part towards where the limb folds.
                    const Vector3 fold = shape.limits.kind == JointKind::ElbowHinge ? forward : -forward;
                    twist = glm::normalize(glm::cross(along, fold));
                    swing = along;
                    break;
                }
            }
            swing = Math::ProjectOnPlane(swing, twist);
            swing = glm::length(swing) < 1e-3f ? Perpendicular(twist) : glm::normalize(swing);
            const Quaternion toLocal = glm::inverse(partRotation);
            joint->SetAxis(toLocal * twist);
            joint->SetSwingAxis(toLocal * swing);
            joint->SetTwistLimits(shape.limits.lowTwist, shape.limits.highTwist);
            joint->SetSwingLimits(shape.limits.swing1, shape.limits.swing2);
            muscle.characterJoint = joint;
        }
        controller->muscles.push_back(std::move(muscle));
    }

    for (int b = 0; b < kHumanBoneCount; ++b) {
        if (bodies[b]) continue;
        if (Transform* t = animator.avatar.Get(static_cast<B>(b)))
            controller->restBones.emplace_back(t, animator.avatar.restRotation(static_cast<B>(b)));
    }
    return controller;
}

}  // namespace engine
