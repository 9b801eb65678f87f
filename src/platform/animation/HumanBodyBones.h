#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// The bones of a humanoid rig. Content maps each to a scene object of its character (HumanSkeleton);
/// clips name them by `HumanBodyBoneName`.
enum class HumanBodyBones {
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LastBone
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

/// The name clips and skeleton descriptions use for `bone` ("LeftUpperArm").
std::string_view HumanBodyBoneName(HumanBodyBones bone);
/// The bone called `name` (exact, case-sensitive), or nothing.
std::optional<HumanBodyBones> HumanBodyBoneFromName(std::string_view name);

/// The goals the IK pass can place.
enum class AvatarIKGoal { LeftHand, RightHand };

}  // namespace engine
