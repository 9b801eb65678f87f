/*
 * Takes a moving obstacle through its life in a simulated world: it patrols a list of points, dies
 * from damage, is thrown by a blast centred on its killer, and freezes at the first contact. The
 * fixture builds it from the prefab and hands it points and a speed. The tests then step the world
 * and read its transform, rigidbody, health and animator. Two kinds of killer are used: a bare
 * rigidbody passed straight to the health, which makes the blast easy to calculate, and a real
 * arrow that has to hit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/prefabs/ArrowPrefab.h"
#include "content/prefabs/DuelAssets.h"
#include "content/prefabs/MoveableObstaclePrefab.h"
#include "duel/Arrow.h"
#include "duel/Health.h"
#include "duel/MoveableObstacle.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

using engine::GameObject;
using engine::Vector3;

namespace {

struct ObstacleFixture : ::testing::Test {
    testing_support::TestWorld world;
    content::DuelAssets assets = content::DuelAssets::Load(testing_support::SourceDir() / "assets");
    MoveableObstacle* obstacle = nullptr;

    // The points are separate root objects, so they stay put while the obstacle moves. They and
    // the speed are set after instantiation but before a frame runs. A second call leaves the
    // earlier obstacle alive and only moves `obstacle` to the new one.
    void Build(Vector3 at, const std::vector<Vector3>& points, float speed = 2,
               engine::Quaternion rotation = engine::Math::Identity()) {
        obstacle = engine::Instantiate(content::MoveableObstaclePrefab(assets), at, rotation);
        for (Vector3 p : points) {
            GameObject* point = GameObject::Create("Point");
            point->transform().SetPosition(p);
            obstacle->_movePoints.emplace_back(&point->transform());
        }
        obstacle->_speed = speed;
    }
    engine::Rigidbody* Body() { return obstacle->GetComponent<engine::Rigidbody>(); }
    Health* HealthOf() { return obstacle->GetComponent<Health>(); }
};

TEST_F(ObstacleFixture, PatrolsItsPointsInOrderAndAgainFromTheFirst) {
    Build({-3, 5, 0}, {{0, 5, 0}, {5, 5, 0}, {10, 5, 0}});
    std::vector<int> heading{obstacle->MovePointIndex()};
    Vector3 last = obstacle->transform().position();
    float travelled = 0;
    // Twenty seconds at 60 frames each. Reaching the second heading of 1 takes about 3 + 5 + 5 +
    // 10 = 23 units, or 11.5 s at speed 2, so there is time to spare.
    for (int step = 0; step < 60 * 20; ++step) {
        world.RunFrames(1);
        if (obstacle->MovePointIndex() != heading.back()) heading.push_back(obstacle->MovePointIndex());
        if (step < 60) travelled += glm::distance(obstacle->transform().position(), last);
        last = obstacle->transform().position();
    }
    // Fatal on purpose: the next check takes the first five entries and would run past the end of
    // a shorter list.
    ASSERT_GE(heading.size(), 5u);
    EXPECT_EQ(std::vector<int>(heading.begin(), heading.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_NEAR(travelled, 2, 0.1f) << "2 units in its first second";
}

TEST_F(ObstacleFixture, ASinglePointKeepsItCirclingNearby) {
    Build({-4, 5, 0}, {{0, 5, 0}});
    world.RunFor(5);
    EXPECT_EQ(obstacle->MovePointIndex(), 0);
    // Four units at speed 2 take about 2 s, so the rest of the 5 s is spent around the point. The
    // bound leaves room for circling instead of resting on it.
    EXPECT_LT(glm::distance(obstacle->transform().position(), Vector3(0, 5, 0)), 1.1f);
}

TEST_F(ObstacleFixture, WithoutPointsItStaysPut) {
    Build({1, 5, 0}, {});
    obstacle->_epilepticMoving = true;
    world.RunFor(1);
    EXPECT_EQ(obstacle->transform().position(), Vector3(1, 5, 0));
    // The shake moves only the local position of this child transform, which is why the root's
    // position can be compared exactly above. The last check is needed because no shake at all
    // would also pass the two bounds.
    Vector3 jitter = obstacle->_onDeadOffset->localPosition();
    EXPECT_LE(std::fabs(jitter.x), 0.1f);
    EXPECT_LE(std::fabs(jitter.y), 0.1f);
    EXPECT_GT(glm::length(jitter), 0);
}

TEST_F(ObstacleFixture, AKillingBodyBlowsItAwayByThirtyTimesItsSpeedThenTheFirstContactFreezesIt) {
    Build({0, 5, 0}, {{0, 5, 0}, {4, 5, 0}});
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
    world.RunFrames(2);
    // Only the killer's position and velocity matter here, so a body without a collider is enough.
    // Gravity is off to keep its speed at exactly 20, which gives the strength 20 * 30 = 600.
    auto* arrow = GameObject::Create("Arrow")->AddComponent<engine::Rigidbody>();
    arrow->SetUseGravity(false);
    arrow->SetPosition(obstacle->transform().position() - Vector3(1, 0, 0));
    arrow->SetVelocity({20, 0, 0});
    Vector3 centre = arrow->position();
    HealthOf()->Damage(1, arrow);
    EXPECT_FALSE(Body()->isKinematic());
    Vector3 from = Body()->worldCenterOfMass();
    // The killer is gone before the physics step, yet the blow must still land, so it cannot
    // depend on the killer outliving the damage call.
    engine::DestroyImmediate(&arrow->gameObject());
    world.RunFor(0.02f);
    // Strength 600 at the blast centre, falling off linearly to nothing 5 m away, on a 2 kg body for
    // one 0.02 s step.
    float expected = 600 * (1 - glm::distance(from, centre) / 5) * 0.02f / Body()->mass();
    // With the centre of mass exactly 1 unit away this would be 600 * 0.8 * 0.02 / 2 = 4.8. Only x
    // is compared, because gravity adds to y in the same step.
    EXPECT_NEAR(Body()->velocity().x, expected, 0.15f);
    world.RunFrames(3);
    // During a cross-fade the state being entered is the next one; otherwise that name is empty
    // and the current one counts. Either way it must have left Idle.
    EXPECT_NE(obstacle->_animator->GetNextStateName(0).empty() ? obstacle->_animator->GetCurrentStateName(0)
                                                               : obstacle->_animator->GetNextStateName(0),
              "Idle");
    ASSERT_TRUE(world.RunUntil([&] { return Body()->isKinematic(); }, 5));
    EXPECT_EQ(Body()->constraints(), engine::RigidbodyConstraints::FreezeAll);
    Vector3 rest = obstacle->transform().position();
    world.RunFor(1);
    EXPECT_EQ(obstacle->transform().position(), rest);
}

TEST_F(ObstacleFixture, AnArrowHitCountsAsALifeFormAndKnocksItAway) {
    Build({0, 5, 0}, {{0, 5, 0}, {4, 5, 0}});
    world.RunFrames(2);
    Arrow* arrow = engine::Instantiate(content::ArrowPrefab("Player"), Vector3(-3, 5, 0),
                                       engine::Math::LookRotation(Vector3(1, 0, 0)));
    ArrowData data;
    data.DefaultDamage = 1;
    arrow->SetData(data);
    arrow->RB()->SetVelocity({20, 0, 0});
    int lifeForms = 0;
    arrow->eventOnHitLifeForm.Subscribe([&](Arrow*) { ++lifeForms; });
    // Three units at 20 units per second take 0.15 s, well inside the limit.
    ASSERT_TRUE(world.RunUntil([&] { return arrow->IsAttached(); }, 1));
    EXPECT_EQ(lifeForms, 1);
    EXPECT_TRUE(HealthOf()->IsDead());
    EXPECT_EQ(arrow->transform().parent(), &obstacle->transform());
    world.RunFrames(2);
    EXPECT_GT(Body()->velocity().x, 0.5f) << "blown away from the arrow";
}

TEST_F(ObstacleFixture, ADeathWithoutAKillerJustStopsIt) {
    Build({0, 5, 0}, {{3, 5, 0}});
    world.RunFor(0.5f);
    // Without a killer there is no position or speed to make a blast from, so the body stays
    // kinematic. After 0.5 s it has covered about 1 of its 3 units, so it would visibly move on if
    // the patrol kept running.
    HealthOf()->Damage(1, nullptr);
    Vector3 at = obstacle->transform().position();
    world.RunFor(1);
    EXPECT_TRUE(Body()->isKinematic());
    EXPECT_EQ(obstacle->transform().position(), at);
    EXPECT_EQ(obstacle->_animator->GetCurrentStateName(0), "Idle");
}

}  // namespace

namespace {

TEST_F(ObstacleFixture, EveryObstacleIsListedInCreationOrderAndStaysListedWhenDestroyed) {
    // The list is static and shared with other tests in the process, so positions are counted from
    // its present size.
    std::size_t before = MoveableObstacle::instances.size();
    Build({0, 5, 0}, {});
    MoveableObstacle* first = obstacle;
    Build({3, 5, 0}, {});
    ASSERT_EQ(MoveableObstacle::instances.size(), before + 2);
    EXPECT_EQ(MoveableObstacle::instances[before].get(), first);
    EXPECT_EQ(MoveableObstacle::instances[before + 1].get(), obstacle);
    engine::DestroyImmediate(&first->gameObject());
    ASSERT_EQ(MoveableObstacle::instances.size(), before + 2);
    // The entry turns null instead of being removed, which keeps later indices stable. Code that
    // walks the list has to check for null.
    EXPECT_EQ(MoveableObstacle::instances[before].get(), nullptr);
}

TEST_F(ObstacleFixture, WhileFallingItFacesItsFlightAndTheBodyKeepsItsHeadingAtDeath) {
    Build({0, 5, 0}, {{0, 5, 6}}, 2, engine::Math::Euler(0, 30, 0));
    world.RunFrames(2);
    auto* arrow = GameObject::Create("Arrow")->AddComponent<engine::Rigidbody>();
    arrow->SetUseGravity(false);
    arrow->SetPosition(obstacle->transform().position() - Vector3(1, 0, 0));
    arrow->SetVelocity({20, 0, 0});
    HealthOf()->Damage(1, arrow);
    EXPECT_NEAR(obstacle->OnDeadRotation().y, 30, 1e-3);
    engine::DestroyImmediate(&arrow->gameObject());
    world.RunFor(0.3f);
    ASSERT_FALSE(Body()->isKinematic());
    Vector3 flight = glm::normalize(Body()->velocity());
    EXPECT_GT(glm::dot(obstacle->transform().forward(), flight), 0.99f);
    Vector3 look = obstacle->_onDeadOffset->forward();
    // The root turns into the flight while this child keeps the yaw from the moment of death.
    // atan2(x, z) measures yaw from +z towards +x, so a yaw of 30 looks along (0.5, 0, 0.87) and
    // reads back as 30.
    EXPECT_NEAR(glm::degrees(std::atan2(look.x, look.z)), 30, 0.5f);
}

}  // namespace

namespace {

TEST_F(ObstacleFixture, AnArrowKnocksItAwayByThirtyTimesTheSpeedItStruckWith) {
    for (float speed : {10.0f, 20.0f, 30.0f}) {
        Build({0, 5, 0}, {});
        world.RunFrames(2);
        Arrow* arrow = engine::Instantiate(content::ArrowPrefab("Player"), Vector3(-1.5f, 5, 0),
                                           engine::Math::LookRotation(Vector3(1, 0, 0)));
        ArrowData data;
        data.DefaultDamage = 100;
        arrow->SetData(data);
        arrow->RB()->SetVelocity({speed, 0, 0});
        Vector3 centre{0}, from{0};
        // Both positions are taken inside the hit event, because the falloff depends on the
        // distance at that moment and both bodies move afterwards.
        arrow->eventOnHitLifeForm.Subscribe([&](Arrow* a) {
            centre = a->RB()->position();
            from = Body()->worldCenterOfMass();
        });
        ASSERT_TRUE(world.RunUntil([&] { return arrow->IsAttached(); }, 1)) << speed;
        ASSERT_TRUE(HealthOf()->IsDead());
        // The first step after the kill: the push, falling off linearly over 5 m, plus gravity.
        ASSERT_TRUE(world.RunUntil([&] { return glm::length(Body()->velocity()) > 0; }, 0.1f));
        Vector3 push = Body()->velocity() - engine::Physics::gravity() * 0.02f;
        // Solves the blast formula for its strength: velocity times mass over the step time,
        // divided by the falloff. An arrow at 10 should give about 300, and the tolerance of speed
        // * 3 is a tenth of that.
        float strength = glm::length(push) * Body()->mass() / 0.02f / (1 - glm::distance(from, centre) / 5);
        EXPECT_NEAR(strength, speed * 30, speed * 3)
            << "at " << speed << " m/s, kept " << glm::length(arrow->VelocityBeforeContact()) << " d "
            << glm::distance(from, centre);
        // Clears the spot, since the next round builds its obstacle at the same place.
        engine::DestroyImmediate(&obstacle->gameObject());
    }
}

}  // namespace
