/*
 * Builds the skeleton shared by the animation tests: parents before children, then an Animator on
 * the root that finds the bones by name. Tests rely on its names and its exact offsets, such as
 * the arm lengths of 0.28 and 0.25 m.
 */
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace testing_support {

/// A humanoid skeleton of named bone objects (about 1.7 m, arms out sideways, facing +z) under a root
/// object that carries an Animator bound to it, the way content builds a skin model.
inline engine::Animator* BuildHumanoid(const std::string& name, engine::Vector3 position,
                                       std::shared_ptr<const engine::AnimatorController> controller) {
    using engine::GameObject;
    using engine::Transform;
    using engine::Vector3;
    GameObject* root = GameObject::Create(name);
    root->transform().SetPosition(position);
    // The offset is relative to the parent, so changing one bone's offset shifts everything below
    // it.
    auto bone = [](const char* boneName, Transform& parent, Vector3 local) -> Transform& {
        GameObject* o = GameObject::Create(boneName, parent);
        o->transform().SetLocalPosition(local);
        return o->transform();
    };
    // Heights add up along the spine: the head ends at 1.65 m, and the feet at 0.08 m.
    Transform& hips = bone("Hips", root->transform(), {0, 1.0f, 0});
    Transform& spine = bone("Spine", hips, {0, 0.1f, 0});
    Transform& chest = bone("Chest", spine, {0, 0.15f, 0});
    Transform& upperChest = bone("UpperChest", chest, {0, 0.15f, 0});
    Transform& neck = bone("Neck", upperChest, {0, 0.15f, 0});
    bone("Head", neck, {0, 0.1f, 0});
    // Left lies towards negative x. A hand ends 0.05 + 0.1 + 0.28 + 0.25 = 0.68 m from the middle.
    for (int side : {-1, 1}) {
        const char* prefix = side < 0 ? "Left" : "Right";
        auto named = [&](const char* part) { return std::string(prefix) + part; };
        Transform& shoulder = bone(named("Shoulder").c_str(), upperChest, {side * 0.05f, 0.1f, 0});
        Transform& upperArm = bone(named("UpperArm").c_str(), shoulder, {side * 0.1f, 0, 0});
        Transform& lowerArm = bone(named("LowerArm").c_str(), upperArm, {side * 0.28f, 0, 0});
        bone(named("Hand").c_str(), lowerArm, {side * 0.25f, 0, 0});
        Transform& upperLeg = bone(named("UpperLeg").c_str(), hips, {side * 0.1f, -0.05f, 0});
        Transform& lowerLeg = bone(named("LowerLeg").c_str(), upperLeg, {0, -0.45f, 0});
        bone(named("Foot").c_str(), lowerLeg, {0, -0.42f, 0});
    }
    auto* animator = root->AddComponent<engine::Animator>();
    // Binding looks the bones up below the root, so it must come after they have been created.
    animator->avatar.BindByBoneNames(root->transform());
    animator->runtimeAnimatorController = std::move(controller);
    return animator;
}

}  // namespace testing_support
