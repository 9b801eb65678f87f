#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/TerrainCollider.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {
class QueryTest : public PhysicsTest {};
}  // namespace

TEST_F(QueryTest, OverlapSphereFindsExactlyTheCollidersInRangeInCreationOrder) {
    // Made far to near, so creation order differs from distance order.
    GameObject* farBody = Make("far", {2.4f, 0, 0});
    Body(farBody);
    Collider* far = Sphere(farBody, 0.5f);                               // reaches 1.9: in
    Collider* outside = Box(Make("outside", {0, 0, 3.1f}), Vector3(1));  // reaches 2.6: out
    GameObject* part = Make("part", {0, 1.2f, 0});
    Body(part);
    GameObject* child = GameObject::Create("child", part->transform());
    Collider* compoundChild = Sphere(child, 0.3f);  // on a child of a body
    Collider* trigger = Sphere(Make("trigger", {0, -1.5f, 0}), 0.2f);
    trigger->SetIsTrigger(true);
    auto* scaled = Sphere(Make("scaled", {-2.8f, 0, 0}), 0.5f);
    scaled->transform().SetLocalScale(Vector3(2));  // radius 1 reaches 1.8: in
    auto* capsule = Make("capsule", {0, 0, -2.9f})->AddComponent<CapsuleCollider>();
    capsule->SetDirection(2);  // along z: its near cap reaches 1.9
    world.RunFrames(1);

    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 2.0f),
              (std::vector<Ref<Collider>>{far, compoundChild, trigger, scaled, capsule}));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f), std::vector<Ref<Collider>>{});
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 3.1f), 0.1f), std::vector<Ref<Collider>>{outside});
}

TEST_F(QueryTest, OverlapSphereSeesObjectsMovedSinceTheLastStep) {
    GameObject* o = Make("moved", {10, 0, 0});
    Collider* c = Sphere(o, 0.5f);
    world.RunFrames(1);
    o->transform().SetPosition(Vector3(0));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.1f), std::vector<Ref<Collider>>{c});
}

TEST_F(QueryTest, OverlapSphereResultsReadNullOnceTheirColliderIsDestroyed) {
    Collider* first = Sphere(Make("first", {0.2f, 0, 0}), 0.5f);
    Collider* second = Sphere(Make("second", {-0.2f, 0, 0}), 0.5f);
    world.RunFrames(1);
    std::vector<Ref<Collider>> found = Physics::OverlapSphere(Vector3(0), 0.1f);
    ASSERT_EQ(found, (std::vector<Ref<Collider>>{first, second}));
    // What a caller does with the first (an explosion's effect) may destroy the next one.
    DestroyImmediate(&second->gameObject());
    EXPECT_EQ(found[0], first);
    EXPECT_FALSE(found[1]);
}

TEST_F(QueryTest, RaycastReportsTheNearestColliderAndItsBody) {
    Box(Make("wall", {0, 0, 10}), Vector3(4, 4, 1));
    GameObject* near = Make("near", {0, 0, 5});
    Rigidbody* nearBody = Body(near);
    Collider* nearCollider = Sphere(near, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider.get(), nearCollider);
    EXPECT_EQ(hit.rigidbody.get(), nearBody);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit, 4.0f));
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 1, 0), hit));
}

TEST_F(QueryTest, TerrainHoldsABodyAtItsSurface) {
    GameObject* ground = Make("ground", {-5, 0, -5});
    auto* terrain = ground->AddComponent<TerrainCollider>();
    std::vector<float> heights;
    for (int z = 0; z < 11; ++z)
        for (int x = 0; x < 11; ++x)
            heights.push_back(0.1f * x);  // a slope rising along +x
    terrain->SetHeights(11, 11, 1.0f, heights);
    EXPECT_NEAR(terrain->SampleHeight(5, 5), 0.5f, 1e-6f);
    GameObject* ball = Make("ball", {0, 3, 0});
    Rigidbody* rb = Body(ball, 1, true);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                       RigidbodyConstraints::FreezeRotation);
    Sphere(ball, 0.5f);
    world.RunFrames(150);
    // On a slope of 0.1 the centre rests a radius away along the surface normal.
    EXPECT_NEAR(ball->transform().position().y, 0.5f + 0.5f * std::sqrt(1 + 0.01f), 0.02f);

    terrain->SetHeights(1, 1, 1.0f, {0});  // refused
    EXPECT_EQ(terrain->columns(), 11);
    EXPECT_TRUE(world.log.Contains("TerrainCollider"));
}

TEST_F(QueryTest, ScalingAnObjectScalesItsShape) {
    GameObject* o = Make("ball", {0, 0, 0});
    Collider* c = Sphere(o, 0.5f);
    world.RunFrames(1);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(1.2f, 0, 0), 0.1f).empty());
    o->transform().SetLocalScale(Vector3(3));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(1.2f, 0, 0), 0.1f), std::vector<Ref<Collider>>{c});
}

// Bodies and colliders that did not move are not placed again: a move of a parent, however far up,
// or a re-parenting must still reach them.
TEST_F(QueryTest, QueriesSeeBodiesAndCollidersWhoseParentsMoved) {
    GameObject* top = Make("top", {0, 0, 0});
    GameObject* holder = GameObject::Create("holder", top->transform());
    GameObject* kinematic = GameObject::Create("kinematic", holder->transform());
    kinematic->transform().SetLocalPosition({0, 0, 5});
    Body(kinematic)->SetIsKinematic(true);
    Collider* onBody = Sphere(kinematic, 0.5f);
    GameObject* still = GameObject::Create("still", holder->transform());
    still->transform().SetLocalPosition({0, 3, 0});
    Collider* staticOne = Sphere(still, 0.5f);
    world.RunFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider.get(), onBody);
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 1, 0), hit));
    EXPECT_EQ(hit.collider.get(), staticOne);

    top->transform().SetPosition({10, 0, 0});
    // A static collider is seen at once; a body once its bounds are brought up to date by a step.
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 1, 0), hit));
    world.RunFrames(1);
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 0, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider.get(), onBody);
    world.RunFrames(3);
    holder->transform().SetParent(nullptr, false);  // back at the origin, by a re-parenting
    world.RunFrames(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider.get(), onBody);
    ASSERT_TRUE(Physics::Raycast(Vector3(0), Vector3(0, 1, 0), hit));
    EXPECT_EQ(hit.collider.get(), staticOne);
    EXPECT_FALSE(Physics::Raycast(Vector3(10, 0, 0), Vector3(0, 0, 1), hit));
}
