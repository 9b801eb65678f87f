#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace engine;
using physics_test::ContactProbe;
using physics_test::PhysicsTest;

namespace {

class LazyStepTest : public PhysicsTest {};

// A step leaves out what it already knows about objects that did not move (a pair that found
// nothing, a resting kinematic body's motion, a box); the first move after a rest must be seen.
struct Rest {
    const char* name;
    float restHeight;  // the ball's centre while it waits: apart from the floor, but in its box
    int restFrames;
};

void PrintTo(const Rest& rest, std::ostream* out) {
    *out << rest.name;
}

class LazyStepRestTest : public LazyStepTest, public ::testing::WithParamInterface<Rest> {};

TEST_P(LazyStepRestTest, AKinematicTriggerLoweredOntoTheFloorAfterARestIsReportedThatStep) {
    GameObject* floor = Make("floor", {0, -0.5f, 0});
    Box(floor, {4, 1, 4});
    GameObject* ball = Make("ball", {0, GetParam().restHeight, 0});
    Body(ball)->SetIsKinematic(true);
    Sphere(ball, 0.5f)->SetIsTrigger(true);
    auto* probe = ball->AddComponent<ContactProbe>();
    world.RunFrames(GetParam().restFrames);
    EXPECT_TRUE(probe->heard.empty());
    ball->transform().SetPosition({0, 0.45f, 0});
    world.RunFrames(1);
    EXPECT_EQ(probe->heard, std::vector<std::string>{"ball trigger:floor"});
}

INSTANTIATE_TEST_SUITE_P(Rests, LazyStepRestTest,
                         ::testing::Values(Rest{"JustApartOneFrame", 0.535f, 1},
                                           Rest{"JustApartManyFrames", 0.535f, 30},
                                           Rest{"FarAboveManyFrames", 3.0f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LazyStepTest, ARestingKinematicBodyReportsItsMotionAgainOnceMovedAndNoneOnceStill) {
    GameObject* platform = Make("platform", {0, 0, 0});
    Rigidbody* body = Body(platform);
    body->SetIsKinematic(true);
    Box(platform, {1, 0.2f, 1});
    world.RunFrames(10);
    EXPECT_EQ(body->velocity(), Vector3(0));
    for (int i = 1; i <= 3; ++i) {
        platform->transform().SetPosition({0.02f * i, 0, 0});
        world.RunFrames(1);
        EXPECT_NEAR(body->velocity().x, 1.0f, 1e-3f) << "frame " << i;
    }
    world.RunFrames(2);
    EXPECT_EQ(body->velocity(), Vector3(0));
}

// A collider rebuilt at the same place gets a new shape, which the allocator may put where the old one
// was: the box it had before must not stand for it.
TEST_F(LazyStepTest, AStaticColliderGrownInPlaceReachesWhatItNowCovers) {
    GameObject* floor = Make("floor", {0, -0.5f, 0});
    BoxCollider* box = Box(floor, {4, 1, 4});
    GameObject* ball = Make("ball", {0, 1.2f, 0});
    Body(ball)->SetIsKinematic(true);
    Sphere(ball, 0.5f)->SetIsTrigger(true);
    auto* probe = ball->AddComponent<ContactProbe>();
    world.RunFrames(5);
    EXPECT_TRUE(probe->heard.empty());
    box->SetSize({4, 3, 4});
    world.RunFrames(1);
    EXPECT_EQ(probe->heard, std::vector<std::string>{"ball trigger:floor"});
}

}  // namespace
