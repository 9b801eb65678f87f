/*
 * Converts between bone values and their text names through one table indexed by the enum value.
 */
#include "platform/animation/HumanBodyBones.h"

#include <array>

namespace engine {
namespace {

// Must list the names in the enum's order: a swapped pair would still compile but bind curves to
// the wrong bones.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",          "Spine",         "Chest",         "UpperChest",    "Neck",
    "Head",          "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm",  "LeftHand",
    "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg",
    "LeftLowerLeg",  "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",
};

}  // namespace

std::string_view HumanBodyBoneName(HumanBodyBones bone) {
    int index = static_cast<int>(bone);
    // LastBone and other values outside the table give "None", which HumanBodyBoneFromName does
    // not accept back.
    return index >= 0 && index < kHumanBoneCount ? kNames[index] : std::string_view("None");
}

std::optional<HumanBodyBones> HumanBodyBoneFromName(std::string_view name) {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (kNames[i] == name) return static_cast<HumanBodyBones>(i);
    return std::nullopt;
}

}  // namespace engine
