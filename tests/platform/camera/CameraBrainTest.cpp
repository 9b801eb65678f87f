/*
 * Drives a CameraBrain with two virtual cameras and checks which one is live and what pose the
 * real camera shows. Tests change priority, enabling or existence, then run frames: the
 * CameraDirector answers such a change at once, but the brain picks it up in its next frame and
 * blends or cuts to it. The cameras stand at x 0 and x 10, so during a blend from a to b the shown
 * x divided by ten is the eased share. The last test asks Camera::main() directly, without running
 * frames.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// A brain on a real camera and two fixed virtual cameras ten units apart; 1/60 s frames.
class CameraBrainTest : public ::testing::Test {
protected:
    CameraBrainTest() {
        GameObject* real = GameObject::Create("Main Camera");
        camera = real->AddComponent<Camera>();
        brain = real->AddComponent<CameraBrain>();
        // One second is 60 frames here, so the frame counts in the tests read as sixtieths of a
        // blend.
        brain->blendTime = 1;
        // Priority 1 against 0 makes a the live camera until a test changes that.
        a = MakeCamera("a", {0, 0, 0}, 1);
        b = MakeCamera("b", {10, 0, 0}, 0);
    }

    VirtualCamera* MakeCamera(const char* name, Vector3 position, int priority) {
        GameObject* object = GameObject::Create(name);
        object->transform().SetPosition(position);
        auto* vcam = object->AddComponent<VirtualCamera>();
        vcam->SetPriority(priority);
        return vcam;
    }

    // The brain sits on the real camera's object, so its transform is the pose on screen.
    Vector3 shown() const { return brain->transform().position(); }

    // As a member it is built before the constructor's body, which needs a running world to create
    // objects in.
    TestWorld world;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;
};

}  // namespace

TEST_F(CameraBrainTest, FirstLiveCameraIsCutTo) {
    world.RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    // There is no earlier camera to blend from, so the first one is taken whole even with a blend
    // time of one second.
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(shown(), Vector3(0, 0, 0));
}

TEST_F(CameraBrainTest, LiveCameraFollowsPriorityChanges) {
    world.RunFrames(1);
    b->SetPriority(2);
    world.RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    a->SetPriority(3);
    world.RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    // Its priority of 3 is still the highest, but a disabled camera is no candidate, so b with 2
    // takes over.
    a->SetEnabled(false);
    world.RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
}

TEST_F(CameraBrainTest, TiesGoToTheMostRecentlyEnabledOrRaisedCamera) {
    CameraDirector& director = world.runtime.Service<CameraDirector>();
    b->SetPriority(1);  // now equal, and b changed last
    EXPECT_EQ(director.LiveCamera(), b);

    // Dropping to 0 and returning to 1 counts as a fresh raise, which puts a ahead of b at equal
    // priority.
    a->SetPriority(0);
    a->SetPriority(1);
    EXPECT_EQ(director.LiveCamera(), a);

    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ(director.LiveCamera(), b);

    b->SetPriority(1);  // no change, no claim
    // Switching the whole object off and on renews the claim just as toggling the component does.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    EXPECT_EQ(director.LiveCamera(), a);
}

TEST_F(CameraBrainTest, BlendsOverTheBlendTimeWithEaseInOut) {
    world.RunFrames(1);
    b->SetPriority(2);
    world.RunFrames(15);  // a quarter: in-out sine has covered about 15%
    EXPECT_TRUE(brain->isBlending());
    EXPECT_EQ(brain->blendFromCamera(), a);
    // Progress is the plain share of time, 15 of 60 frames; only the pose is eased.
    EXPECT_NEAR(brain->blendProgress(), 0.25f, 1e-4f);
    // In-out sine at a quarter is (1 - cos(45°)) / 2 = 0.1464466, here times the ten units between
    // the cameras.
    EXPECT_NEAR(shown().x, 10 * 0.1464466f, 1e-3f);

    world.RunFrames(15);
    EXPECT_NEAR(shown().x, 5.0f, 1e-3f);

    // 59 frames in, the blend must still be running; the next frame is the one that ends it.
    world.RunFrames(29);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_LT(shown().x, 10.0f);
    world.RunFrames(1);
    EXPECT_FALSE(brain->isBlending());
    // Compared exactly: after the blend the pose is the live camera's own, with no rounding left
    // over from mixing.
    EXPECT_EQ(shown(), Vector3(10, 0, 0));
    EXPECT_EQ(brain->blendProgress(), 1.0f);
}

TEST_F(CameraBrainTest, ZeroBlendTimeCuts) {
    brain->blendTime = 0;
    world.RunFrames(1);
    b->SetPriority(2);
    world.RunFrames(1);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(shown(), Vector3(10, 0, 0));
}

TEST_F(CameraBrainTest, SwitchingBackMidBlendStartsFromTheShownPose) {
    world.RunFrames(1);
    b->SetPriority(2);
    world.RunFrames(30);
    Vector3 before = shown();
    // a is live again with 1 against 0 while the shown x is about 5. The first frame of the new
    // blend covers under 0.1% of the way back, hence the small tolerance below.
    b->SetPriority(0);
    world.RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_NEAR(shown().x, before.x, 0.05f);  // no jump back to either end
    world.RunFrames(60);
    EXPECT_EQ(shown(), Vector3(0, 0, 0));
}

TEST_F(CameraBrainTest, BlendFollowsAMovingOutgoingCamera) {
    world.RunFrames(1);
    b->SetPriority(2);
    world.RunFrames(30);
    // At frame 31 the eased share is about 0.53, leaving a roughly 0.47 of the weight: 4 times
    // that is near 1.9. A start pose frozen when the blend began would leave y at 0.
    a->transform().SetPosition({0, 4, 0});
    world.RunFrames(1);
    // Half way, both ends count: the outgoing camera's new height shows through.
    EXPECT_GT(shown().y, 1.5f);
}

TEST_F(CameraBrainTest, BlendRunsOnScaledTimeUnlessToldOtherwise) {
    world.RunFrames(1);
    // With game time stopped the blend does begin, but it stays at its first pose however many
    // frames pass.
    Time::SetTimeScale(0);
    b->SetPriority(2);
    world.RunFrames(60);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_EQ(shown(), Vector3(0, 0, 0));

    // The waiting blend carries on with unscaled time, and 60 frames are its full second.
    brain->ignoreTimeScale = true;
    world.RunFrames(60);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(shown(), Vector3(10, 0, 0));
}

TEST_F(CameraBrainTest, LensOfTheLiveCameraReachesTheRealCamera) {
    brain->blendTime = 0;
    b->lens.fieldOfView = 40;
    b->lens.farClipPlane = 200;
    b->SetPriority(2);
    world.RunFrames(1);
    EXPECT_EQ(camera->fieldOfView(), 40.0f);
    EXPECT_EQ(camera->farClipPlane(), 200.0f);
    EXPECT_EQ(Camera::main(), camera);
}

TEST_F(CameraBrainTest, WithoutAnyLiveCameraTheRealCameraStaysWhereItIs) {
    world.RunFrames(1);
    a->SetEnabled(false);
    b->SetEnabled(false);
    // Moved after both cameras are off: with nothing live the brain must not write the transform,
    // or this position would be lost.
    brain->transform().SetPosition({7, 7, 7});
    world.RunFrames(3);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    EXPECT_EQ(shown(), Vector3(7, 7, 7));
}

TEST_F(CameraBrainTest, DestroyedLiveCameraHandsOverWithoutCrashing) {
    world.RunFrames(1);
    // The camera lives until the end of the next frame, so b can be taken up only in the second.
    // The blend then has to run with its outgoing camera already gone.
    Destroy(&a->gameObject());
    world.RunFrames(2);  // gone at the end of the first
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    world.RunFrames(60);
    EXPECT_EQ(shown(), Vector3(10, 0, 0));
    EXPECT_TRUE(world.log.errors.empty());
}

// Whatever the number of cameras, main() answers as a search over the loaded scene would: the enabled
// first camera of an active, living object, the one tagged "MainCamera" before the others.
TEST(CameraMain, FollowsEnablingActivationTagsAndDestruction) {
    TestWorld world;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* object = GameObject::Create("Eye");
    Camera* first = object->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    object->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    object->SetActive(true);
    EXPECT_EQ(Camera::main(), first);

    // A second camera on the same object never counts; one on another object counts after the first
    // unless it alone is tagged.
    Camera* second = object->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    // The enabled second camera does not stand in for the disabled first one on the same object.
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    GameObject* other = GameObject::Create("Other");
    Camera* third = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    // The tag is seen at once, without a frame in between.
    other->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), third);
    DestroyImmediate(other);
    EXPECT_EQ(Camera::main(), first);
    // Removes the component only. The object lives on, and its second camera now becomes its first
    // and counts.
    DestroyImmediate(first);
    EXPECT_EQ(Camera::main(), second);
    DestroyImmediate(object);
    EXPECT_EQ(Camera::main(), nullptr);
}
