/*
 * Drives animator controllers through parameters and frames, and checks the resulting states,
 * layer blends and bone rotations. The fixture tests share archer.json, where StartAim leads
 * between Idle and Aim and the Hello trigger starts a short one-shot; the layer tests write their
 * controllers inline. Parameters take effect when the world next runs, so a test sets them, steps
 * some frames of 1/60 s and then reads the result. Several tests compare poses exactly or bit for
 * bit, because the animator is expected to leave unchanged bones alone and still restore those
 * that something else has moved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "HumanoidRig.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "support/TestWorld.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::HumanBodyBones;

std::filesystem::path DataDir() {
    return testing_support::SourceDir() / "tests/platform/animation/data";
}

class AnimatorStateMachine : public ::testing::Test {
protected:
    // The world comes first so that it exists before the rig is built and is destroyed last.
    testing_support::TestWorld world;
    Animator* animator = testing_support::BuildHumanoid("Archer", {0, 0, 0},
                                                        AnimatorController::Load(DataDir() / "archer.json"));
};

TEST_F(AnimatorStateMachine, StartsInTheDefaultStateAndPosesTheBones) {
    world.RunFrames(1);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
    // Idle lowers the left arm by 60 degrees about z at its start.
    engine::Transform* arm = animator->GetBoneTransform(HumanBodyBones::LeftUpperArm);
    // One degree of slack allows for the clip having already moved on by a frame.
    EXPECT_LT(engine::Math::Angle(arm->localRotation(), engine::Math::Euler(0, 0, 60)), 1.0f);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head)->localRotation(), engine::Math::Identity())
        << "a bone the clip does not key keeps its rest pose";
}

TEST_F(AnimatorStateMachine, BoolTransitionsCrossFadeThereAndBack) {
    world.RunFrames(2);
    animator->SetBool("StartAim", true);
    EXPECT_TRUE(animator->GetBool("StartAim"));
    world.RunFrames(1);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextStateName(0), "Aim");

    // Half way through the 0.2 s fade the arm lies between the two clips' poses.
    world.RunFrames(6);
    engine::Quaternion arm = animator->GetBoneTransform(HumanBodyBones::LeftUpperArm)->localRotation();
    const engine::Quaternion aim = engine::Math::Euler(0, 80, 0);
    // The idle and aim rotations lie about 97 degrees apart. More than 10 from the aim means the
    // fade has not finished, and less than 80 means it has clearly left the idle pose.
    EXPECT_GT(engine::Math::Angle(arm, aim), 10.0f);
    EXPECT_LT(engine::Math::Angle(arm, aim), 80.0f);

    // Seventeen frames in all make 0.283 s, enough to complete the fade.
    world.RunFrames(10);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetCurrentStateName(0), "Aim");
    EXPECT_LT(
        engine::Math::Angle(animator->GetBoneTransform(HumanBodyBones::LeftUpperArm)->localRotation(), aim),
        0.1f);

    animator->SetBool("StartAim", false);
    world.RunFrames(20);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorStateMachine, TriggerIsConsumedByTheTransitionItFires) {
    world.RunFrames(1);
    animator->SetTrigger("Hello");
    // GetBool also reads triggers: true means set and not yet consumed.
    EXPECT_TRUE(animator->GetBool("Hello"));
    world.RunFrames(1);
    // A single frame makes Hello the current state, whereas Aim is at first just the next state of
    // a running fade.
    EXPECT_EQ(animator->GetCurrentStateName(0), "Hello");
    EXPECT_FALSE(animator->GetBool("Hello"));

    // Hello plays its 0.5 s once and leaves on its exit time; with the trigger spent it stays gone.
    world.RunFrames(40);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorStateMachine, ResetTriggerWithdrawsAnUnconsumedTrigger) {
    world.RunFrames(1);
    animator->SetTrigger("Hello");
    animator->ResetTrigger("Hello");
    // A trigger still pending would have started Hello in the first of these frames.
    world.RunFrames(3);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorStateMachine, ExitTimeTransitionWaitsForTheExitTime) {
    world.RunFrames(1);
    animator->SetTrigger("Hello");
    world.RunFrames(1);
    ASSERT_EQ(animator->GetCurrentStateName(0), "Hello");
    world.RunFrames(27);  // 0.45 s of a 0.5 s clip
    EXPECT_EQ(animator->GetCurrentStateName(0), "Hello");
    // The clip is about nine tenths through. Four more frames bring the count to 31, or 0.517 s,
    // past its end at 0.5 s.
    EXPECT_LT(animator->GetNormalizedTime(0), 1.0f);
    world.RunFrames(4);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorStateMachine, WrongParameterUseLogsAnErrorAndChangesNothing) {
    world.RunFrames(1);
    // Anything logged while starting up is dropped, so the count below covers just the three calls
    // that follow.
    world.log.Clear();
    animator->SetBool("Hello", true);
    animator->SetTrigger("StartAim");
    animator->SetBool("Missing", true);
    ASSERT_EQ(world.log.errors.size(), 3u);
    EXPECT_TRUE(world.log.Contains("parameter 'Hello' on 'Archer' is not a bool"));
    EXPECT_TRUE(world.log.Contains("parameter 'StartAim' on 'Archer' is not a trigger"));
    EXPECT_TRUE(world.log.Contains("parameter 'Missing' does not exist on 'Archer'"));
    // Had the first call raised Hello after all, one frame would have been enough to leave Idle.
    world.RunFrames(2);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
}

TEST(AnimatorLayers, UpperLayerOverridesOnlyTheBonesItsClipKeys) {
    testing_support::TestWorld world;
    auto controller = AnimatorController::Parse(
        R"({"layers": [{"states": [{"name": "Idle", "clip": "idle.json"}]},
                       {"name": "Wave", "weight": 1, "states": [{"name": "Hello", "clip": "hello.json"}]}]})",
        "layers.json", DataDir());
    ASSERT_NE(controller, nullptr);
    Animator* animator = testing_support::BuildHumanoid("Archer", {0, 0, 0}, controller);
    world.RunFrames(1);
    // Local rotations are compared so that movement of the parent bones does not enter into the
    // result.
    auto local = [&](HumanBodyBones bone) { return animator->GetBoneTransform(bone)->localRotation(); };
    EXPECT_LT(engine::Math::Angle(local(HumanBodyBones::LeftUpperArm), engine::Math::Euler(0, 0, 60)), 1.0f)
        << "the base layer still poses the bones the upper layer leaves alone";
    // One frame into a clip that turns the arm 30 degrees in 0.5 s: 1 degree past its first key, to
    // the last bit (so 1 itself is no bound).
    EXPECT_LT(
        engine::Math::Angle(local(HumanBodyBones::RightUpperArm), engine::Math::AngleAxis(60, {0, 0, 1})),
        1.5f)
        << "the upper layer's clip wins where it keys";
}

TEST_F(AnimatorStateMachine, DisabledAnimatorHoldsItsPose) {
    world.RunFrames(1);
    animator->SetEnabled(false);
    const float before = animator->GetNormalizedTime(0);
    world.RunFrames(10);
    // An exact match is right here: a disabled animator must not advance its clip time at all.
    EXPECT_EQ(animator->GetNormalizedTime(0), before);
    animator->SetEnabled(true);
    world.RunFrames(1);
    // The time has to go on from where it was held. A clip begun anew would get no further in one
    // frame than it did in the first.
    EXPECT_GT(animator->GetNormalizedTime(0), before);
}

// Aim keys the arms with one key each, so its pose is the same every frame.
TEST_F(AnimatorStateMachine, BonesWhosePoseDidNotChangeAreNotMarkedMoved) {
    // Both calls are needed. Play enters the state at once, and the bool keeps it there, since
    // with StartAim false the transition back to Idle would begin.
    animator->SetBool("StartAim", true);
    animator->Play("Aim");
    world.RunFrames(2);
    // Stamps are kept per bone and compared later. Human bones that this rig does not have come
    // back null and are skipped.
    std::vector<std::pair<engine::Transform*, std::uint64_t>> bones;
    for (int b = 0; b < engine::kHumanBoneCount; ++b)
        if (auto* t = animator->GetBoneTransform(static_cast<HumanBodyBones>(b)))
            bones.emplace_back(t, t->worldStamp());
    // Three more frames compute the same pose. An equal stamp shows that the bones were not marked
    // as moved, which writing the pose regardless could have done.
    world.RunFrames(3);
    for (const auto& [bone, stamp] : bones)
        EXPECT_EQ(bone->worldStamp(), stamp) << bone->gameObject().name();

    animator->SetBool("StartAim", false);
    animator->Play("Idle");  // keys the hips' position: the whole body moves
    // The head is not keyed by Idle, so its stamp can change only because an ancestor, the hips,
    // moved. It is read after Play but before the frame that applies the new pose.
    const std::uint64_t head = animator->GetBoneTransform(HumanBodyBones::Head)->worldStamp();
    world.RunFrames(1);
    EXPECT_NE(animator->GetBoneTransform(HumanBodyBones::Head)->worldStamp(), head);
}

// The animator must not skip a bone merely because its own output is the same as last frame. Each
// case changes one bone from outside while Aim holds a constant pose, and a single frame has to
// bring back exactly the earlier values. The cases share one animator, so each starts from the
// pose restored in the one before.
TEST_F(AnimatorStateMachine, BoneMovedBySomethingElseIsPosedAgainToTheBit) {
    using engine::Quaternion;
    using engine::Transform;
    using engine::Vector3;
    struct Case {
        const char* what;
        HumanBodyBones bone;
        std::function<void(Transform&)> disturb;
        bool zeroX = false;  // the bone's rest x is +0, which the disturbance makes -0
    };
    const Case cases[] = {
        {"a bone no clip keys, displaced", HumanBodyBones::Head,
         [](Transform& t) { t.SetLocalPosition(t.localPosition() + Vector3(0, 0.2f, 0)); }},
        {"a keyed bone, turned", HumanBodyBones::LeftUpperArm,
         [](Transform& t) { t.SetLocalRotation(engine::Math::Euler(10, 20, 30) * t.localRotation()); }},
        {"the sign of a zero", HumanBodyBones::Spine,
         [](Transform& t) {
             // A negative zero equals a positive one under ==, so a check for changes based on ==
             // would take this bone for untouched.
             t.SetLocalPosition({-0.0f, t.localPosition().y, t.localPosition().z});
         }},
    };
    animator->SetBool("StartAim", true);
    animator->Play("Aim");
    world.RunFrames(2);
    for (const Case& c : cases) {
        Transform& bone = *animator->GetBoneTransform(c.bone);
        // This is the animator's own output, read before the disturbance, and so the value
        // expected back.
        const Vector3 position = bone.localPosition();
        const Quaternion rotation = bone.localRotation();
        if (c.zeroX) {
            ASSERT_TRUE(position.x == 0 && !std::signbit(position.x));
        }
        c.disturb(bone);
        world.RunFrames(1);
        const Vector3 nowPosition = bone.localPosition();
        const Quaternion nowRotation = bone.localRotation();
        // The bytes are compared because == would accept -0 in place of +0.
        EXPECT_EQ(std::memcmp(&position, &nowPosition, sizeof position), 0) << c.what;
        EXPECT_EQ(std::memcmp(&rotation, &nowRotation, sizeof rotation), 0) << c.what;
    }
}

}  // namespace

namespace {

// Builds a controller whose layers each play one clip in a single state, with the given weight on
// the upper one. The weight is written by std::to_string with six decimals, so 0.5 becomes
// 0.500000. The namespace is the one opened at the top of the file, which is why DataDir can be
// used here.
std::shared_ptr<const AnimatorController> TwoLayers(const char* base, const char* above, float weight) {
    std::string text = std::string(R"({"layers": [{"states": [{"name": "A", "clip": ")") + base +
                       R"("}]}, {"weight": )" + std::to_string(weight) +
                       R"(, "states": [{"name": "B", "clip": ")" + above + R"("}]}]})";
    return AnimatorController::Parse(text, "two-layers.json", DataDir());
}

engine::Quaternion Arm(Animator* animator, HumanBodyBones bone = HumanBodyBones::LeftUpperArm) {
    return animator->GetBoneTransform(bone)->localRotation();
}

}  // namespace

// A weighted layer blends over whatever lies beneath it: while either side moves, so does the bone,
// even where the other side holds one pose frame after frame.
TEST(AnimatorLayers, AWeightedLayerFollowsEitherSideMoving) {
    // Idle moves the arm and Aim holds it still, so swapping them puts the moving clip once below
    // and once above. At half weight either one must show in the blend, and a layer that skipped
    // its work because its own clip stood still would fail one of the two orders.
    struct Case {
        const char *base, *above;
    };
    for (Case c : {Case{"idle.json", "aim.json"}, Case{"aim.json", "idle.json"}}) {
        SCOPED_TRACE(std::string(c.base) + " under " + c.above);
        testing_support::TestWorld world;
        Animator* animator =
            testing_support::BuildHumanoid("Archer", {0, 0, 0}, TwoLayers(c.base, c.above, 0.5f));
        // The first frame leaves the rest pose. Without it the first comparison would see that
        // jump instead of the clip's movement.
        world.RunFrames(1);
        for (int frame = 0; frame < 5; ++frame) {
            engine::Quaternion before = Arm(animator);
            world.RunFrames(1);
            EXPECT_NE(Arm(animator), before) << "frame " << frame;
        }
    }
}

// Both clips hold the lower arm still, each its own way: only the weight differs from before the switch.
TEST(AnimatorLayers, AnAnimatorGivenAnotherLayerWeightPosesAsAFreshOne) {
    testing_support::TestWorld world;
    auto controller = [](float weight) { return TwoLayers("idle.json", "aim.json", weight); };
    Animator* switched = testing_support::BuildHumanoid("Switched", {0, 0, 0}, controller(0.25f));
    // Some frames under the old weight come first, so that whatever the animator keeps from them
    // could be carried over wrongly.
    world.RunFrames(3);
    switched->runtimeAnimatorController = controller(0.75f);
    // The fresh rig stands 2 m aside, which does not matter because only local rotations are
    // compared. Nor does its later start, as the compared bone is held still by both clips.
    Animator* fresh = testing_support::BuildHumanoid("Fresh", {2, 0, 0}, controller(0.75f));
    world.RunFrames(3);
    engine::Quaternion a = Arm(switched, HumanBodyBones::LeftLowerArm),
                       b = Arm(fresh, HumanBodyBones::LeftLowerArm);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "switched " << a.w << " fresh " << b.w;
}

// The greeting keys only the right arm; the idle pose the left one too. Fading into idle, the left arm
// leaves its rest pose at once, part of the way.
TEST(AnimatorLayers, AFadeIntoAClipThatKeysABoneTheOldOneLeavesAloneMovesItPartWay) {
    testing_support::TestWorld world;
    auto controller = AnimatorController::Parse(
        R"({"parameters": [{"name": "Go", "type": "bool"}],
            "layers": [{"defaultState": "Hello", "states": [{"name": "Hello", "clip": "hello.json"},
                                                             {"name": "Idle", "clip": "idle.json"}],
                        "transitions": [{"from": "Hello", "to": "Idle",
                                         "conditions": [{"parameter": "Go", "value": true}], "duration": 0.5}]}]})",
        "fade.json", DataDir());
    ASSERT_NE(controller, nullptr);
    Animator* animator = testing_support::BuildHumanoid("Archer", {0, 0, 0}, controller);
    world.RunFrames(2);
    // Hello does not key this arm, so it must be exactly at rest before the fade begins.
    EXPECT_EQ(Arm(animator), engine::Math::Identity());
    animator->SetBool("Go", true);
    // Three frames are 0.05 s of a 0.5 s fade, about a tenth of the way, so the arm should have
    // turned roughly 6 of its 60 degrees. The lower bound catches an arm that waits for the fade
    // to end, the upper one an arm that jumps straight to the idle pose.
    world.RunFrames(3);
    ASSERT_TRUE(animator->IsInTransition(0));
    float turned = engine::Math::Angle(Arm(animator), engine::Math::Identity());
    EXPECT_GT(turned, 1.0f);
    EXPECT_LT(turned, 55.0f);
}
