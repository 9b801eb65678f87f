/*
 * Follows a target's position through a virtual camera to the real one: the FollowOffsetBody turns
 * target plus offset into a position, the VirtualCamera aims at its look-at target, and the brain
 * copies the result onto its own transform. This happens once a frame after LateUpdate, so tests
 * change targets or settings, run a frame and read the brain's transform.
 */
#include <gtest/gtest.h>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowOffsetBody.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Moves its object in LateUpdate, the last moment before the camera stage.
class LateMover : public Behaviour {
public:
    // Moves along the world's x whatever the object's rotation, so one frame adds exactly 1 to x.
    void LateUpdate() override { transform().Translate(Vector3(1, 0, 0), Space::World); }
};

// One following, aiming virtual camera shown by a brain without blends.
class VirtualCameraTest : public ::testing::Test {
protected:
    VirtualCameraTest() {
        brain = GameObject::Create("Main Camera")->AddComponent<CameraBrain>();
        // No blending, so each frame shows the virtual camera's pose itself and the tests can
        // compare exact places.
        brain->blendTime = 0;
        target = &GameObject::Create("target")->transform();
        target->SetPosition({3, 1, 2});
        GameObject* rig = GameObject::Create("vcam");
        body = rig->AddComponent<FollowOffsetBody>();
        body->followOffset = {0, 2, -10};
        vcam = rig->AddComponent<VirtualCamera>();
        vcam->follow = target;
        vcam->lookAt = target;
    }

    TestWorld world;
    CameraBrain* brain = nullptr;
    Transform* target = nullptr;
    FollowOffsetBody* body = nullptr;
    VirtualCamera* vcam = nullptr;
};

}  // namespace

TEST_F(VirtualCameraTest, FollowOffsetPlacesTheRealCameraBehindTheTarget) {
    world.RunFrames(1);
    EXPECT_EQ(vcam->followOffsetBody(), body);
    // Target (3, 1, 2) plus offset (0, 2, -10) is (3, 3, -8).
    ExpectNear(brain->transform().position(), {3, 3, -8});
    // The virtual camera's own object is moved as well, not only the real camera.
    ExpectNear(vcam->transform().position(), {3, 3, -8});

    target->SetPosition({-5, 0, 0});
    body->followOffset.z = -20;  // the battle camera's zoom writes the depth like this
    world.RunFrames(1);
    ExpectNear(brain->transform().position(), {-5, 2, -20});
}

TEST_F(VirtualCameraTest, OffsetIsInWorldAxesWhateverTheTargetsTurn) {
    // If the offset turned with the target, the camera would end up beside it at z 2 instead of at
    // z -8.
    target->SetRotation(Math::Euler(0, 90, 0));
    world.RunFrames(1);
    ExpectNear(brain->transform().position(), {3, 3, -8});
}

TEST_F(VirtualCameraTest, LookAtAimsTheRealCameraAtTheTarget) {
    world.RunFrames(1);
    Vector3 expected = Math::Normalized(Vector3(3, 1, 2) - Vector3(3, 3, -8));
    ExpectNear(brain->transform().forward(), expected);
    EXPECT_NEAR(glm::dot(brain->transform().right(), Math::Up()), 0.0f, 1e-5f);  // no roll

    // A separate look-at target: the camera follows one and aims at the other.
    Transform* arrow = &GameObject::Create("arrow")->transform();
    // Same height and depth as the camera at (3, 3, -8), so the aim is exactly along x.
    arrow->SetPosition({13, 3, -8});
    vcam->lookAt = arrow;
    world.RunFrames(1);
    ExpectNear(brain->transform().forward(), {1, 0, 0});
}

TEST_F(VirtualCameraTest, WithoutTargetsTheCameraKeepsItsOwnPose) {
    vcam->follow = nullptr;
    vcam->lookAt = nullptr;
    // The body is still on the rig, but with nothing to follow it must leave this pose alone.
    vcam->transform().SetPositionAndRotation({1, 2, 3}, Math::Euler(10, 20, 0));
    world.RunFrames(1);
    ExpectNear(brain->transform().position(), {1, 2, 3});
    EXPECT_LT(Math::Angle(brain->transform().rotation(), Math::Euler(10, 20, 0)), 0.01f);
}

TEST_F(VirtualCameraTest, DestroyedTargetsCountAsAbsent) {
    world.RunFrames(1);
    // The camera's follow and lookAt still refer to the destroyed object. The second frame below
    // runs without it, and the last position and aim have to stay.
    Destroy(&target->gameObject());
    world.RunFrames(2);
    ExpectNear(brain->transform().position(), {3, 3, -8});
    ExpectNear(brain->transform().forward(), Math::Normalized(Vector3(0, -2, 10)));
    EXPECT_TRUE(world.log.errors.empty());
}

TEST_F(VirtualCameraTest, DampingClosesTheGapOverItsTime) {
    // Damps x only; the other axes still follow at once.
    body->damping = {1, 0, 0};
    world.RunFrames(1);  // a freshly enabled camera snaps into place
    ExpectNear(brain->transform().position(), {3, 3, -8});

    target->SetPosition({13, 1, 2});
    world.RunFrames(1);
    float x = brain->transform().position().x;
    // In one frame of 1/60 s about 7% of the ten units is closed, which puts x near 3.74.
    EXPECT_GT(x, 3.0f);
    EXPECT_LT(x, 4.0f);
    world.RunFrames(59);
    // The damping time is the time to close 99% of the gap: 1% of ten units leaves 0.1.
    EXPECT_NEAR(brain->transform().position().x, 13 - 0.1f, 1e-3f);  // 1% of the gap left after 1 s
}

TEST_F(VirtualCameraTest, TargetMovedInLateUpdateIsSeenTheSameFrame) {
    target->gameObject().AddComponent<LateMover>();
    world.RunFrames(1);
    // x is 3 + 1. A camera placed before LateUpdate would still show 3.
    ExpectNear(brain->transform().position(), {4, 3, -8});
}
