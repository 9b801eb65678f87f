/*
 * Runs one physics scene twice and demands bit-identical transforms, then checks a character
 * joint's anchor, swing limit and release. RunScene builds a fresh world with fixed arguments,
 * adds arrows at set steps and flattens the tracked transforms into a Snapshot. The comparison
 * holds only if objects are created, random numbers drawn and transforms tracked in the same order
 * in both runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"

using namespace engine;

namespace {

// Holds seven floats for a tracked transform, position x, y, z and then rotation x, y, z, w, in
// tracking order. So values[1] is the height of the first bone, which starts at 4.
struct Snapshot {
    std::vector<float> values;
};

// A small duel: a jointed chain that collapses, a stack of crates and arrows shot into both.
Snapshot RunScene(int steps) {
    testing_support::TestWorld world(99, 0.02f);
    std::vector<Transform*> tracked;
    GameObject* ground = GameObject::Create("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});

    Rigidbody* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        GameObject* bone = GameObject::Create("bone" + std::to_string(i));
        bone->transform().SetPosition({0, 4.0f - 0.5f * i, 0});
        auto* rb = bone->AddComponent<Rigidbody>();
        rb->SetMass(2);
        auto* capsule = bone->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.12f);
        capsule->SetHeight(0.5f);
        // The first bone gets no joint, so nothing holds the chain up and it falls as a whole.
        if (previous) {
            auto* joint = bone->AddComponent<CharacterJoint>();
            // Bones are 0.5 apart, so 0.25 above the centre is the point halfway to the bone
            // before.
            joint->SetAnchor({0, 0.25f, 0});
            joint->SetConnectedBody(previous);
            joint->SetSwingLimits(40, 20);
        }
        previous = rb;
        tracked.push_back(&bone->transform());
    }
    for (int i = 0; i < 5; ++i) {
        GameObject* crate = GameObject::Create("crate");
        crate->transform().SetPosition({3, 0.5f + 1.01f * i, 0.05f * i});
        crate->AddComponent<Rigidbody>();
        crate->AddComponent<BoxCollider>();
        tracked.push_back(&crate->transform());
    }
    for (int i = 0; i < steps; ++i) {
        // True at steps 10, 110, 210 and so on, which makes five arrows in 500 steps.
        if (i % 100 == 10) {
            GameObject* arrow = GameObject::Create("arrow");
            // Braces evaluate their elements from left to right, so the height is drawn before the
            // sideways offset. Function arguments in parentheses would leave that order open.
            arrow->transform().SetPosition(
                {-6, 1.5f + Random::Range(0.0f, 2.0f), Random::Range(-0.2f, 0.2f)});
            arrow->transform().SetRotation(Math::LookRotation({1, 0.1f, 0}));
            auto* rb = arrow->AddComponent<Rigidbody>();
            rb->SetMass(0.1f);
            rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
            arrow->AddComponent<BoxCollider>()->SetSize({0.05f, 0.05f, 0.6f});
            rb->AddRelativeForce({0, 0, 300});
            tracked.push_back(&arrow->transform());
        }
        world.RunFrames(1);
    }
    Snapshot s;
    for (Transform* t : tracked) {
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        s.values.insert(s.values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return s;
}

}  // namespace

TEST(PhysicsDeterminism, TwoRunsOfTheSameSceneGiveBitIdenticalTransforms) {
    Snapshot first = RunScene(500);  // ten seconds
    Snapshot second = RunScene(500);
    ASSERT_EQ(first.values.size(), second.values.size());
    // Compares bytes because float equality would treat 0 and -0 as the same and a NaN as
    // different from itself.
    EXPECT_EQ(std::memcmp(first.values.data(), second.values.data(), first.values.size() * sizeof(float)), 0);
    // The scene really moved: the chain fell and the arrows flew.
    EXPECT_LT(first.values[1], 3.0f);
}

namespace {
class JointTest : public physics_test::PhysicsTest {};
}  // namespace

TEST_F(JointTest, CharacterJointKeepsTheAnchorsTogetherAndHoldsItsSwingLimit) {
    GameObject* top = Make("top", {0, 5, 0});
    Rigidbody* topBody = Body(top);
    topBody->SetIsKinematic(true);
    Box(top, {0.2f, 0.2f, 0.2f});
    GameObject* limb = Make("limb", {0, 4.5f, 0});
    Body(limb, 1, true);
    Box(limb, {0.1f, 1, 0.1f});
    auto* joint = limb->AddComponent<CharacterJoint>();
    // The limb's centre is at 4.5, so this anchor lies at height 5, exactly at the top body's
    // position.
    joint->SetAnchor({0, 0.5f, 0});
    joint->SetAxis({0, 1, 0});
    joint->SetSwingAxis({1, 0, 0});
    joint->SetSwingLimits(30, 30);
    joint->SetConnectedBody(topBody);
    limb->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});  // swing it hard
    world.RunFrames(100);
    EXPECT_TRUE(joint->isConnected());
    Vector3 anchorWorld = limb->transform().TransformPoint({0, 0.5f, 0});
    EXPECT_NEAR(glm::length(anchorWorld - Vector3(0, 5, 0)), 0, 0.02f);
    float swing = Math::Angle(limb->transform().up(), Vector3(0, 1, 0));
    // Allows 4 degrees beyond the limit of 30 for the solver's give.
    EXPECT_LT(swing, 34.0f);

    joint->SetEnabled(false);
    EXPECT_FALSE(joint->isConnected());
    world.RunFrames(50);
    // While connected, the centre stays about 0.5 from the anchor at height 5 and cannot get below
    // roughly 4.5, so 3.5 is reached only after release.
    EXPECT_LT(limb->transform().position().y, 3.5f);  // free: it falls
}
