/*
 * Checks how rigid bodies respond to forces, explosions, constraints, parenting, collision groups
 * and removal, mostly against numbers worked out by hand. Some tests call physics.Step directly to
 * look at a single step, while others run whole world frames, which also carry out object
 * destruction and activation changes. Since a frame is one 0.02 s step, speeds and distances
 * follow from the frame count. Tests that try several cases in one world destroy their objects
 * after each case, so that leftovers cannot touch the next ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Time.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {
class RigidbodyTest : public PhysicsTest {};
}  // namespace

TEST_F(RigidbodyTest, RelativeForceInForceModeChangesSpeedByForceTimesStepOverMassOnce) {
    GameObject* arrow = Make("arrow", {0, 5, 0});
    // The arrow is turned away from the world axes so that a force wrongly applied in world space
    // would point along z and fail the direction check below.
    arrow->transform().SetRotation(Math::Euler(-30, 90, 0));
    Rigidbody* rb = Body(arrow, 0.2f);
    Box(arrow, {0.05f, 0.05f, 0.6f});
    rb->AddRelativeForce(Vector3(0, 0, 150));
    EXPECT_EQ(rb->velocity(), Vector3(0));  // acts during the step, not before

    physics.Step(0.02f);
    // Speed gained is force times step over mass: 150 * 0.02 / 0.2 = 15.
    const float expected = 150 * 0.02f / 0.2f;
    EXPECT_NEAR(glm::length(rb->velocity()), expected, 1e-4f);
    Vector3 direction = glm::normalize(rb->velocity());
    Vector3 forward = arrow->transform().forward();
    EXPECT_NEAR(glm::dot(direction, forward), 1.0f, 1e-5f);

    physics.Step(0.02f);  // the force was used up by the first step
    EXPECT_NEAR(glm::length(rb->velocity()), expected, 1e-4f);
}

TEST_F(RigidbodyTest, ForceModesScaleByStepAndMassAsDocumented) {
    struct Case {
        ForceMode mode;
        float speedAfterStep;  // for 10 N-ish along x on 2 kg over 0.02 s
    };
    // The expected speeds come to 0.1, 0.2, 5 and 10: Force uses both step and mass, Acceleration
    // only the step, Impulse only the mass, and VelocityChange neither.
    const Case cases[] = {
        {ForceMode::Force, 10 * 0.02f / 2},
        {ForceMode::Acceleration, 10 * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Body(Make("body", {0, 0, 0}), 2);
        Sphere(&rb->gameObject(), 0.5f);
        rb->AddForce(Vector3(10, 0, 0), c.mode);
        physics.Step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.speedAfterStep, 1e-4f) << static_cast<int>(c.mode);
        // The next body is made at the same origin, so this one has to be gone at once or the two
        // spheres would overlap and push each other.
        DestroyImmediate(&rb->gameObject());
    }
}

TEST_F(RigidbodyTest, DynamicBodyFallsUnderGravityAndWritesItsTransform) {
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    GameObject* ball = Make("ball", {0, 10, 0});
    Body(ball, 1, true);
    Sphere(ball, 0.5f);
    // With n = 50 the drop is 9.81 * 0.0004 * 1275, about 5.003, so the ball ends near 4.997.
    // Exact integration would give 4.905, which the tolerance tells apart.
    world.RunFrames(50);  // one second
    // Semi-implicit Euler: y drops by g * dt^2 * n (n + 1) / 2.
    EXPECT_NEAR(ball->transform().position().y, 10 - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);

    // With gravity gone the speed must stay just as it was, which also shows that no default
    // damping slows the body.
    Physics::SetGravity(Vector3(0));
    float vy = ball->GetComponent<Rigidbody>()->velocity().y;
    world.RunFrames(5);
    EXPECT_FLOAT_EQ(ball->GetComponent<Rigidbody>()->velocity().y, vy);
}

TEST_F(RigidbodyTest, ExplosionForceFallsOffLinearlyAndIsNilBeyondTheRadius) {
    // Measures one fresh 2 kg body per call and destroys it before returning, so the velocity is
    // copied out first and calls do not influence each other.
    auto speedAt = [&](float distance, float upwards) {
        Rigidbody* rb = Body(Make("part", {distance, 0, 0}), 2);
        Sphere(&rb->gameObject(), 0.1f);
        rb->AddExplosionForce(2000, Vector3(0), 5, upwards, ForceMode::Force);
        physics.Step(0.02f);
        Vector3 v = rb->velocity();
        DestroyImmediate(&rb->gameObject());
        return v;
    };
    // The undiminished push gives 2000 * 0.02 / 2 = 20. At 2.5 of a radius of 5 half of it is
    // left, so 10.
    const float full = 2000 * 0.02f / 2;
    // Slightly off the centre, since at distance zero there would be no direction to push in. The
    // falloff there is only 0.02 percent, well within the tolerance.
    EXPECT_NEAR(glm::length(speedAt(1e-3f, 0)), full, full * 1e-3f);
    EXPECT_NEAR(glm::length(speedAt(2.5f, 0)), full * 0.5f, full * 1e-3f);
    EXPECT_NEAR(speedAt(2.5f, 0).x, full * 0.5f, full * 1e-3f);  // straight away from the centre
    EXPECT_EQ(speedAt(5.5f, 0), Vector3(0));
    Vector3 lifted = speedAt(2.5f, 1);
    EXPECT_GT(lifted.y, 0.1f);  // the apparent centre sits below: the push tilts upward
    // The strength still follows the true distance of 2.5. Measured from a centre lowered by 1 the
    // distance would be about 2.69 and the speed about 9.2, outside the tolerance.
    EXPECT_NEAR(glm::length(lifted), full * 0.5f, full * 1e-3f);
}

TEST_F(RigidbodyTest, ContinuousDetectionStopsAThinFastBodyAtAThinWall) {
    // Fires the arrow at a fresh wall and returns where it is after ten steps. Discretely its
    // centre stands at 2.4 and then 3.6; with a half length of 0.3 it ends at 2.7 before the
    // wall's near face at 2.95 and starts at 3.3 beyond the far face at 3.05, so no step ever sees
    // an overlap.
    auto finalZ = [&](CollisionDetectionMode mode) {
        GameObject* wall = Make("wall", {0, 0, 3});
        Box(wall, {4, 4, 0.1f});
        GameObject* arrow = Make("arrow", {0, 0, 0});
        Rigidbody* rb = Body(arrow, 0.1f);
        Box(arrow, {0.05f, 0.05f, 0.6f});
        rb->SetCollisionDetectionMode(mode);
        rb->SetVelocity(Vector3(0, 0, 60));
        world.RunFrames(10);
        float z = arrow->transform().position().z;
        DestroyImmediate(arrow);
        DestroyImmediate(wall);
        return z;
    };
    EXPECT_GT(finalZ(CollisionDetectionMode::Discrete), 3.05f);  // 1.2 m per step jumps the wall
    EXPECT_LT(finalZ(CollisionDetectionMode::Continuous), 3 - 0.05f);
}

TEST_F(RigidbodyTest, FrozenAxesAndKinematicBodiesIgnoreForces) {
    Rigidbody* rb = Body(Make("body", {0, 0, 0}));
    Sphere(&rb->gameObject(), 0.5f);
    // X is frozen while Y stays free, so one diagonal force tests both: the free axis should gain
    // 100 * 0.02 / 1 = 2, and the frozen one nothing.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    rb->AddForce(Vector3(100, 100, 0));
    rb->AddTorque(Vector3(5, 5, 5));
    physics.Step(0.02f);
    EXPECT_EQ(rb->velocity().x, 0);
    EXPECT_GT(rb->velocity().y, 1);
    EXPECT_EQ(rb->angularVelocity(), Vector3(0));

    rb->SetIsKinematic(true);
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    Vector3 before = rb->transform().position();
    rb->AddForce(Vector3(100, 100, 0));
    world.RunFrames(5);
    EXPECT_EQ(rb->transform().position(), before);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsParentAndCarriesItsChildren) {
    // An obstacle patrols; an arrow stuck in it is a kinematic child with a child collider of its own.
    GameObject* obstacle = Make("obstacle", {0, 0, 0});
    Rigidbody* obstacleBody = Body(obstacle);
    // The carrier is kinematic, so it moves only where MovePosition sends it.
    obstacleBody->SetIsKinematic(true);
    Box(obstacle, {1, 1, 1});
    GameObject* arrow = Make("arrow", {0, 0, 0.8f});
    Rigidbody* arrowBody = Body(arrow, 0.1f);
    Box(arrow, {0.05f, 0.05f, 0.5f});
    GameObject* tip = GameObject::Create("tip", arrow->transform());
    tip->transform().SetLocalPosition({0, 0, 0.3f});
    SphereCollider* tipCollider = Sphere(tip, 0.05f);
    world.RunFrames(1);
    // The tip has no body of its own, so its collider belongs to the body on its parent, the
    // arrow.
    EXPECT_EQ(tipCollider->attachedRigidbody(), arrowBody);

    arrowBody->SetIsKinematic(true);
    arrowBody->SetConstraints(RigidbodyConstraints::FreezeAll);
    // Passing true keeps the world pose, so the arrow stays at z 0.8 and its tip at 1.1 while it
    // becomes a child.
    arrow->transform().SetParent(&obstacle->transform(), true);
    for (int i = 0; i < 50; ++i) {
        // Each target is built from the current position, so a frame must run between moves for
        // them to add up: 50 * 0.1 = 5.
        obstacleBody->MovePosition(obstacle->transform().position() + Vector3(0.1f, 0, 0));
        world.RunFrames(1);
    }
    EXPECT_NEAR(arrow->transform().position().x, 5, 1e-4f);
    EXPECT_NEAR(arrowBody->worldCenterOfMass().x, 5, 1e-4f);
    // The arrow's box ends at z 1.05 and this probe begins at 1.08, so only the tip's sphere, from
    // 1.05 to 1.15, can be found.
    auto nearTip = Physics::OverlapSphere(Vector3(5, 0, 1.1f), 0.02f);
    ASSERT_EQ(nearTip.size(), 1u);
    EXPECT_EQ(nearTip[0], tipCollider);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0, 1.1f), 0.02f).empty());
    // The carrier's motion shows as velocity, so it pushes what stands in its way.
    EXPECT_NEAR(obstacleBody->velocity().x, 0.1f / 0.02f, 1e-3f);
}

TEST_F(RigidbodyTest, MoveRotationTurnsADynamicBodyAndKeepsItsVelocity) {
    GameObject* arrow = Make("arrow", {0, 0, 0});
    Rigidbody* rb = Body(arrow, 0.1f);
    Box(arrow, {0.05f, 0.05f, 0.6f});
    rb->SetVelocity(Vector3(3, 4, 0));
    // The look direction equals the flight direction, as for an arrow that noses along its path.
    // Gravity is off, so any change of velocity would come from the rotation itself.
    Quaternion look = Math::LookRotation(Vector3(3, 4, 0));
    rb->MoveRotation(look);
    world.RunFrames(1);
    EXPECT_NEAR(glm::dot(arrow->transform().forward(), glm::normalize(Vector3(3, 4, 0))), 1, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 4, 1e-5f);
}

TEST_F(RigidbodyTest, CentreOfMassDefaultsToTheCollidersAndCanBeReset) {
    GameObject* o = Make("obstacle", {0, 0, 0});
    Rigidbody* rb = Body(o);
    auto* box = Box(o, {1, 1, 1});
    box->SetCenter({0, 2, 0});
    world.RunFrames(1);
    EXPECT_NEAR(rb->centerOfMass().y, 2, 1e-5f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 2, 1e-5f);

    // Overrides the centre derived from the box, which sits 2 above the object. The step that
    // follows must change only the mass properties and leave the transform where it was.
    rb->SetCenterOfMass(Vector3(0));
    rb->SetInertiaTensorRotation(Math::Identity());
    world.RunFrames(1);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 0, 1e-5f);
    EXPECT_NEAR(o->transform().position().y, 0, 1e-5f);  // the object did not jump
}

TEST_F(RigidbodyTest, DestroyedAndDisabledBodiesLeaveTheWorldBeforeTheNextStep) {
    auto objects = [&] { return physics.engineObjectCount(); };
    GameObject* a = Make("a", {0, 0, 0});
    Body(a);
    Sphere(a, 0.5f);
    // At 0.9 apart with radii of 0.5 the spheres overlap at the start, so the first object is
    // removed from a world in which it had a neighbour to touch.
    GameObject* b = Make("b", {0, 0.9f, 0});
    Body(b);
    Sphere(b, 0.5f);
    world.RunFrames(1);
    EXPECT_EQ(objects(), 2);
    // Destroy and SetActive are each followed by a frame before counting, because the count is
    // expected to be right by the next step, not inside the call.
    Destroy(a);
    world.RunFrames(1);
    EXPECT_EQ(objects(), 1);
    b->SetActive(false);
    world.RunFrames(1);
    EXPECT_EQ(objects(), 0);
    b->SetActive(true);
    world.RunFrames(1);
    EXPECT_EQ(objects(), 1);
    DestroyImmediate(b->GetComponent<Rigidbody>());
    world.RunFrames(1);
    EXPECT_EQ(objects(), 1);  // its collider stays, now static
    EXPECT_EQ(b->GetComponent<Collider>()->attachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, ArrowStuckInsideABodyNeverPushesItsCarrier) {
    GameObject* limb = Make("limb", {0, 0, 0});
    Rigidbody* limbBody = Body(limb, 3);
    Box(limb, {0.3f, 1, 0.3f});
    GameObject* arrow = Make("arrow", {0, 0, 0.1f});
    Rigidbody* arrowBody = Body(arrow, 0.1f);
    arrowBody->SetIsKinematic(true);
    Box(arrow, {0.05f, 0.05f, 0.6f});
    // The arrow's box reaches through the limb's, from z -0.2 to 0.4 against -0.15 to 0.15. As a
    // child it must cause no push at all, hence the exact comparisons with zero below.
    arrow->transform().SetParent(&limb->transform(), true);
    world.RunFrames(20);
    EXPECT_EQ(limbBody->velocity(), Vector3(0));
    EXPECT_EQ(limb->transform().position(), Vector3(0));

    // The world pose is kept, so the overlap is the same as before and only the parenting has
    // changed.
    arrow->transform().SetParent(nullptr, true);  // loose again: now it shoves the limb out of the way
    world.RunFrames(5);
    EXPECT_GT(glm::length(limb->transform().position()), 0.05f);
}

TEST_F(RigidbodyTest, CollisionGroupsLetBodiesPassOnlyWhereAMaskLeavesTheOtherOut) {
    struct Case {
        bool wallHasBody;
        int wallGroup;
        std::uint32_t wallMask, arrowMask;
        bool stops;
    };
    constexpr std::uint32_t all = Rigidbody::kAllCollisionGroups;
    // Bit n of a mask stands for group n, so ~2u takes out group 1, the arrow's own group. Both
    // sides must admit each other: clearing the bit on either one is enough to let the arrow
    // through. In the last row the wall has no body, so its group and mask are not applied.
    const Case cases[] = {
        {true, 1, all, all, true},
        {true, 1, all, all & ~2u, false},  // the fast body leaves the wall's group out
        {true, 1, all & ~2u, all, false},  // the wall leaves the fast body's group out
        {true, 0, all, all & ~2u, true},   // another group still meets it
        {false, 0, all, all & ~2u, true},  // static colliders are in group 0
    };
    for (const Case& c : cases) {
        GameObject* wall = Make("wall", {0, 0, 3});
        Box(wall, {4, 4, 0.1f});
        if (c.wallHasBody) {
            Rigidbody* body = Body(wall);
            body->SetIsKinematic(true);
            body->SetCollisionGroup(c.wallGroup);
            body->SetCollisionMask(c.wallMask);
        }
        GameObject* arrow = Make("arrow", {0, 0, 0});
        Rigidbody* rb = Body(arrow, 0.1f);
        Box(arrow, {0.05f, 0.05f, 0.6f});
        rb->SetCollisionGroup(1);
        rb->SetCollisionMask(c.arrowMask);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        // At 30 the arrow covers 0.6 per step and 6 in ten steps, so unhindered it ends well past
        // the wall at z 3, and stopped it stays short of it.
        rb->SetVelocity(Vector3(0, 0, 30));
        world.RunFrames(10);
        float z = arrow->transform().position().z;
        EXPECT_EQ(z < 3, c.stops) << "wall group " << c.wallGroup << " mask " << c.wallMask << ", arrow mask "
                                  << c.arrowMask << ": z " << z;
        DestroyImmediate(arrow);
        DestroyImmediate(wall);
    }
}

TEST_F(RigidbodyTest, ACollisionGroupOutOfRangeIsRefused) {
    Rigidbody* rb = Body(Make("body", {0, 0, 0}));
    // Groups count from 0, so the count itself is the first value out of range. Refusal leaves the
    // old group in place and logs exactly one error.
    rb->SetCollisionGroup(Rigidbody::kCollisionGroupCount);
    EXPECT_EQ(rb->collisionGroup(), 0);
    EXPECT_EQ(world.log.errors.size(), 1u);
}
