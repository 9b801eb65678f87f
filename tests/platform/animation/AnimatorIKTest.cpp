/*
 * Checks that inverse kinematics bends the animated right arm onto goals set from OnAnimatorIK,
 * and when that callback runs. An IKDriver beside the animator holds the wanted goal, weights and
 * chest rotation, and hands them over during the pass. Tests change those fields between frames,
 * run the world, and then read world positions and rotations from the bones. A change to the
 * driver therefore shows in the pose only after the next RunFrames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HumanoidRig.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "support/TestWorld.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::AvatarIKGoal;
using engine::HumanBodyBones;
using engine::Quaternion;
using engine::Vector3;

std::filesystem::path DataDir() {
    return testing_support::SourceDir() / "tests/platform/animation/data";
}

// Places goals during the IK pass, as the game's archer does, and notes the layers it was called for.
class IKDriver : public engine::Behaviour {
public:
    // The goals are set anew on every call, so a field changed by a test takes effect in the next
    // frame. The driver looks for the Animator on its own object and uses it unchecked, so a
    // driver that gets called has to sit beside one.
    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        Animator* animator = GetComponent<Animator>();
        animator->SetIKPosition(AvatarIKGoal::RightHand, rightTarget);
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, positionWeight);
        animator->SetIKRotation(AvatarIKGoal::RightHand, rightRotation);
        animator->SetIKRotationWeight(AvatarIKGoal::RightHand, rotationWeight);
        // When no chest is set the call is left out altogether, rather than passing identity, so
        // the animated rotation stays.
        if (chest) animator->SetBoneLocalRotation(HumanBodyBones::UpperChest, *chest);
    }
    Vector3 rightTarget{0};
    Quaternion rightRotation{1, 0, 0, 0};
    float positionWeight = 1;
    float rotationWeight = 0;
    std::optional<Quaternion> chest;
    std::vector<int> layers;
};

// Members initialise in the order they are declared, and that order matters: the animator needs
// the controller, and the driver needs the animator.
class AnimatorIK : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    std::shared_ptr<const AnimatorController> controller =
        AnimatorController::Load(DataDir() / "archer.json");
    Animator* animator = testing_support::BuildHumanoid("Archer", {0, 0, 0}, controller);
    IKDriver* driver = animator->gameObject().AddComponent<IKDriver>();

    Vector3 Bone(HumanBodyBones bone) const { return animator->GetBoneTransform(bone)->position(); }
};

TEST_F(AnimatorIK, HandReachesAReachableGoalAtFullWeightKeepingBoneLengths) {
    // The first frame poses the skeleton, so the shoulder position read next belongs to the
    // animation and not to the rest pose.
    world.RunFrames(1);
    // These are the rig's offsets from upper arm to lower arm and from lower arm to hand. Together
    // they reach 0.53 m; the farthest offset below, (0.3, 0.1, 0.42), is about 0.526 m long and
    // just fits.
    const float upperLength = 0.28f, lowerLength = 0.25f;
    const Vector3 offsets[] = {
        {0, 0, 0.4f},      {0.1f, 0.2f, 0.35f}, {0.1f, -0.45f, 0.1f},
        {-0.25f, 0, 0.3f}, {0.3f, 0.1f, 0.42f}, {0.2f, 0.3f, -0.2f},
    };
    for (const Vector3& offset : offsets) {
        // The idle clip sways the hips, so the shoulder is found anew each frame.
        driver->rightTarget = Bone(HumanBodyBones::RightUpperArm) + offset;
        world.RunFrames(1);
        const Vector3 shoulder = Bone(HumanBodyBones::RightUpperArm);
        EXPECT_LT(glm::distance(Bone(HumanBodyBones::RightHand), driver->rightTarget), 0.01f)
            << offset.x << ", " << offset.y << ", " << offset.z;
        // Reaching the goal is not enough: a solver that moved the hand there by stretching a bone
        // would fail these two checks.
        EXPECT_NEAR(glm::distance(shoulder, Bone(HumanBodyBones::RightLowerArm)), upperLength, 1e-4f);
        EXPECT_NEAR(glm::distance(Bone(HumanBodyBones::RightLowerArm), Bone(HumanBodyBones::RightHand)),
                    lowerLength, 1e-4f);
    }
}

TEST_F(AnimatorIK, GoalOutOfReachStretchesTheArmTowardsIt) {
    world.RunFrames(1);
    driver->rightTarget = Bone(HumanBodyBones::RightUpperArm) + Vector3(0, 0, 2);
    world.RunFrames(1);
    const Vector3 shoulder = Bone(HumanBodyBones::RightUpperArm);
    const Vector3 hand = Bone(HumanBodyBones::RightHand);
    // A straight arm measures 0.28 + 0.25 = 0.53 m, far short of the goal 2 m ahead.
    EXPECT_NEAR(glm::distance(shoulder, hand), 0.53f, 0.005f);
    EXPECT_LT(engine::Math::Angle(hand - shoulder, Vector3(0, 0, 1)), 1.0f);
}

TEST_F(AnimatorIK, WeightZeroLeavesTheHandOnTheAnimation) {
    // The reference has the same controller, position and starting frame but no IKDriver, so its
    // hand shows the untouched animation at the same clip time.
    Animator* plain = testing_support::BuildHumanoid("Plain", {0, 0, 0}, controller);
    driver->rightTarget = {0.3f, 1.4f, 0.4f};
    driver->positionWeight = 0;
    driver->rotationWeight = 0;
    world.RunFrames(10);
    const Vector3 animated = plain->GetBoneTransform(HumanBodyBones::RightHand)->position();
    EXPECT_LT(glm::distance(Bone(HumanBodyBones::RightHand), animated), 1e-5f);
    // Without this distance, a hand wrongly pulled to the goal could still pass the check above.
    EXPECT_GT(glm::distance(animated, driver->rightTarget), 0.1f) << "the goal differs from the animation";
}

TEST_F(AnimatorIK, RotationGoalTurnsTheHand) {
    driver->rightTarget = {0.25f, 1.45f, 0.35f};
    driver->rightRotation = engine::Math::Euler(-30, 20, 10);
    driver->rotationWeight = 1;
    world.RunFrames(2);
    EXPECT_LT(engine::Math::Angle(animator->GetBoneTransform(HumanBodyBones::RightHand)->rotation(),
                                  driver->rightRotation),
              0.1f);
    EXPECT_LT(glm::distance(Bone(HumanBodyBones::RightHand), driver->rightTarget), 0.01f);
}

// Order matters here. In the rest pose the goal lies about 0.255 m from the chest joint, measured
// across the z axis, so turning the chest by 25 degrees after solving would swing the hand some
// 0.11 m off, well past the 0.01 m allowed.
TEST_F(AnimatorIK, ChestOverrideAppliesBeforeTheHandsAreSolved) {
    driver->chest = engine::Math::Euler(0, 0, 25);
    driver->rightTarget = {0.25f, 1.45f, 0.35f};
    world.RunFrames(2);
    EXPECT_LT(engine::Math::Angle(animator->GetBoneTransform(HumanBodyBones::UpperChest)->localRotation(),
                                  *driver->chest),
              0.01f);
    EXPECT_LT(glm::distance(Bone(HumanBodyBones::RightHand), driver->rightTarget), 0.01f);

    // The override lasts one pass: without it the animated pose comes back.
    driver->chest.reset();
    world.RunFrames(1);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::UpperChest)->localRotation(),
              engine::Math::Identity());
}

TEST_F(AnimatorIK, BoneOverrideOutsideTheIKPassIsRefused) {
    world.RunFrames(1);
    animator->SetBoneLocalRotation(HumanBodyBones::UpperChest, engine::Math::Euler(0, 0, 25));
    EXPECT_TRUE(world.log.Contains("outside OnAnimatorIK"));
}

// Layers 0 and 2 ask for the pass and layer 1 does not, so two frames give 0, 2, 0, 2. Drivers on
// the parent, on a bone and on a disabled component show that the call goes neither up nor down
// the hierarchy, nor to disabled behaviours.
TEST(AnimatorIKPass, CallsOnAnimatorIKOncePerIKLayerOnTheAnimatorsObjectOnly) {
    testing_support::TestWorld world;
    auto controller = AnimatorController::Parse(
        R"({"layers": [{"ikPass": true, "states": [{"name": "A", "clip": "idle.json"}]},
                       {"states": [{"name": "B", "clip": "aim.json"}]},
                       {"ikPass": true, "states": [{"name": "C", "clip": "tick.json"}]}]})",
        "layers.json", DataDir());
    ASSERT_NE(controller, nullptr);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    auto* onParent = holder->AddComponent<IKDriver>();
    Animator* animator = testing_support::BuildHumanoid("Archer", {0, 0, 0}, controller);
    animator->transform().SetParent(&holder->transform());
    auto* own = animator->gameObject().AddComponent<IKDriver>();
    auto* disabled = animator->gameObject().AddComponent<IKDriver>();
    disabled->SetEnabled(false);
    auto* onBone = animator->GetBoneTransform(HumanBodyBones::Spine)->gameObject().AddComponent<IKDriver>();

    world.RunFrames(2);
    EXPECT_EQ(own->layers, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_TRUE(disabled->layers.empty());
    EXPECT_TRUE(onParent->layers.empty());
    EXPECT_TRUE(onBone->layers.empty());
}

}  // namespace
