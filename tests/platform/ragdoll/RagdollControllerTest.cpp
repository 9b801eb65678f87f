/*
 * Builds a humanoid with a ragdoll over a flat ground and checks both ways the two can drive each
 * other. In kinematic mode the parts follow the animated bones; in active mode physics moves the
 * parts and the bones follow them. The fixture measures the rest pose once, right after building,
 * and later checks compare against those measurements for joint gaps and folding angles. Its lists
 * run parallel to the ragdoll's muscles, so the order and number of muscles must not change during
 * a test.
 */
#include <gtest/gtest.h>

#include "HumanoidRig.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/HumanRagdollBuilder.h"
#include "platform/ragdoll/RagdollController.h"
#include "support/TestWorld.h"

namespace {

using engine::HumanBodyBones;
using engine::Muscle;
using engine::RagdollController;
using engine::Transform;
using engine::Vector3;

class Ragdoll : public ::testing::Test {
protected:
    Ragdoll() {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        // The box is 1 high and centred at -0.5, so its top face lies at y 0.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        animator = testing_support::BuildHumanoid(
            "Archer", {0, 0, 0},
            engine::AnimatorController::Load(testing_support::SourceDir() /
                                             "tests/platform/animation/data/archer.json"));
        ragdoll = engine::HumanRagdollBuilder::Build(*animator);
        // Where each part meets its parent, in the parent part's frame, as jointed in the rest pose.
        for (const Muscle& m : ragdoll->muscles) {
            const Muscle* parent = ParentOf(m);
            anchors.push_back(parent ? parent->joint->InverseTransformPoint(m.joint->position())
                                     : Vector3(0));
            // Rotation of the part as seen from its parent at rest. Fold measures against it, so a
            // part that keeps its rest pose reads as zero however the whole body is turned.
            restRelative.push_back(parent ? glm::inverse(parent->joint->rotation()) * m.joint->rotation()
                                          : engine::Math::Identity());
            // Turning a limb about along x foldward brings it foldward; kept in the part's own frame.
            const bool leg =
                m.bone == HumanBodyBones::LeftLowerLeg || m.bone == HumanBodyBones::RightLowerLeg;
            const Vector3 along = m.joint->TransformDirection({0, 1, 0});
            const Vector3 foldward = leg ? -animator->transform().forward() : animator->transform().forward();
            // By the right-hand rule a positive turn about along x foldward carries along towards
            // foldward. For a limb pointing down (0, -1, 0) with foldward (0, 0, 1) the axis is
            // (-1, 0, 0), and turning about it swings the limb forward.
            foldAxes.push_back(
                m.joint->InverseTransformDirection(glm::normalize(glm::cross(along, foldward))));
        }
    }

    // Finds the muscle whose body the joint is connected to, by a search through the list. Returns
    // null for a part without a joint, such as the hips. The result points into the muscles vector
    // and is valid only while that is not resized.
    const Muscle* ParentOf(const Muscle& m) const {
        if (!m.characterJoint) return nullptr;
        for (const Muscle& other : ragdoll->muscles)
            if (other.rigidbody.get() == m.characterJoint->connectedBody().get()) return &other;
        return nullptr;
    }
    // How far each joint has come apart, the worst of all.
    float WorstJointGap() const {
        float worst = 0;
        for (std::size_t i = 0; i < ragdoll->muscles.size(); ++i) {
            const Muscle& m = ragdoll->muscles[i];
            // Compares where the parent now carries the recorded anchor with where the part really
            // is. Parts without a parent have no joint to come apart and are skipped.
            if (const Muscle* parent = ParentOf(m))
                worst = std::max(
                    worst, glm::distance(parent->joint->TransformPoint(anchors[i]), m.joint->position()));
        }
        return worst;
    }
    float FastestPart() const {
        float fastest = 0;
        for (const Muscle& m : ragdoll->muscles)
            fastest = std::max(fastest, glm::length(m.rigidbody->velocity()));
        return fastest;
    }
    void ExpectPartsOnBones(float tolerance) const {
        for (const Muscle& m : ragdoll->muscles) {
            EXPECT_LT(glm::distance(m.joint->position(), m.target->position()), tolerance)
                << engine::HumanBodyBoneName(m.bone);
            // targetOffset is the turn from the part's rotation to its bone's, so it is applied
            // before comparing. The angle limit is half a degree whatever tolerance is passed for
            // distance.
            EXPECT_LT(engine::Math::Angle(m.joint->rotation() * m.targetOffset, m.target->rotation()), 0.5f)
                << engine::HumanBodyBoneName(m.bone);
        }
    }
    // How far an elbow or knee is folded from the rest pose, in degrees; positive the way it folds
    // (forearms to the front, shins to the back).
    float Fold(const Muscle& m) const {
        // The index comes from the address, so m must be an element of ragdoll->muscles and not a
        // copy. It must also have a parent, which is used unchecked below.
        const std::size_t i = static_cast<std::size_t>(&m - ragdoll->muscles.data());
        // The rest rotation is undone from the current one relative to the parent, which leaves
        // the turn since rest in the part's own frame, the same frame as foldAxes.
        engine::Quaternion turn = glm::inverse(restRelative[i]) *
                                  glm::inverse(ParentOf(m)->joint->rotation()) * m.joint->rotation();
        if (turn.w < 0) turn = -turn;  // the same turn, the short way round
        // Takes only the share of the turn about the fold axis. For a pure 90 degree fold the dot
        // product and w are both about 0.707, so atan2 gives 45 degrees and doubling gives 90;
        // bending about other axes does not count as folding.
        return 2.0f * std::atan2(glm::dot(Vector3(turn.x, turn.y, turn.z), foldAxes[i]), turn.w) *
               engine::Math::kRad2Deg;
    }
    std::vector<const Muscle*> Hinges() const {
        std::vector<const Muscle*> out;
        for (const Muscle& m : ragdoll->muscles)
            if (m.bone == HumanBodyBones::LeftLowerArm || m.bone == HumanBodyBones::RightLowerArm ||
                m.bone == HumanBodyBones::LeftLowerLeg || m.bone == HumanBodyBones::RightLowerLeg)
                out.push_back(&m);
        return out;
    }
    Vector3 Hips() const { return animator->GetBoneTransform(HumanBodyBones::Hips)->position(); }

    // As a member it is set up before the constructor body runs, which creates objects and needs a
    // running world.
    testing_support::TestWorld world;
    engine::Animator* animator = nullptr;
    RagdollController* ragdoll = nullptr;
    // The next three lists hold one entry per muscle, in the same order, with neutral values for a
    // part that has no parent where one would be needed.
    std::vector<Vector3> anchors;
    std::vector<engine::Quaternion> restRelative;
    std::vector<Vector3> foldAxes;
};

TEST_F(Ragdoll, BuildsJointedPartsForEveryLimb) {
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_EQ(ragdoll->muscles.size(), 11u);
    world.RunFor(0.05f);  // bodies join the physics world at the first step
    int jointed = 0;
    for (const Muscle& m : ragdoll->muscles) {
        ASSERT_TRUE(m.rigidbody && m.collider && m.joint && m.target);
        EXPECT_EQ(m.collider->attachedRigidbody(), m.rigidbody.get());
        EXPECT_EQ(&m.rigidbody->gameObject(), &m.joint->gameObject());
        if (m.characterJoint) {
            ++jointed;
            EXPECT_NE(ParentOf(m), nullptr) << engine::HumanBodyBoneName(m.bone);
        }
    }
    EXPECT_EQ(jointed, 10) << "every part but the hips hangs on a parent part";
}

TEST_F(Ragdoll, KinematicAliveBodyFollowsTheAnimatedBones) {
    world.RunFrames(30);
    EXPECT_EQ(ragdoll->mode(), RagdollController::Mode::Kinematic);
    for (const Muscle& m : ragdoll->muscles)
        EXPECT_TRUE(m.rigidbody->isKinematic());
    // The tight tolerance is possible because kinematic parts are placed on their bones and not
    // pushed there by forces.
    ExpectPartsOnBones(1e-4f);
    EXPECT_NEAR(Hips().y, 1.0f, 0.03f) << "the idle clip holds the hips up";
}

TEST_F(Ragdoll, ActiveDeadBodyFallsAndComesToRestOnTheGroundWithJointsIntact) {
    world.RunFrames(5);
    ragdoll->SetMode(RagdollController::Mode::Active);
    ragdoll->SetState(RagdollController::State::Dead);
    for (const Muscle& m : ragdoll->muscles)
        EXPECT_FALSE(m.rigidbody->isKinematic());

    // Long enough for the body both to fall and to settle, since the checks below also demand that
    // its fastest part has nearly stopped.
    world.RunFor(6.0f);
    EXPECT_LT(Hips().y, 0.4f) << "the body lies down";
    for (const Muscle& m : ragdoll->muscles)
        EXPECT_GT(m.joint->position().y, -0.03f)
            << engine::HumanBodyBoneName(m.bone) << " sank into the ground";
    EXPECT_LT(FastestPart(), 0.1f) << "the body has come to rest";
    EXPECT_LT(WorstJointGap(), 0.03f);
    // The bones lie where the parts lie.
    ExpectPartsOnBones(0.03f);
}

TEST_F(Ragdoll, ElbowsAndKneesFoldOnlyTheNaturalWay) {
    // Without gravity only the spin given below moves the limbs, so the angles reached show the
    // limits of the joints.
    engine::Physics::SetGravity({0, 0, 0});
    world.RunFrames(2);
    ragdoll->SetMode(RagdollController::Mode::Active);
    ragdoll->SetState(RagdollController::State::Dead);
    world.RunFrames(1);
    // The natural way has to come first: the reverse pass then starts from a folded limb and
    // swings it back towards the limit on the other side.
    for (float direction : {1.0f, -1.0f}) {
        // Spin each forearm and shin about its hinge, the natural way and then the wrong way.
        for (const Muscle* m : Hinges()) {
            const std::size_t i = static_cast<std::size_t>(m - ragdoll->muscles.data());
            // The axis is stored in the part's frame and is turned into world space for the
            // velocity. At 8 radians per second a free limb would turn 4 radians, about 229
            // degrees, in the half second, far past 140 one way and, coming back, well past -12
            // the other.
            m->rigidbody->SetAngularVelocity(direction * 8.0f * m->joint->TransformDirection(foldAxes[i]));
        }
        world.RunFor(0.5f);
        for (const Muscle* m : Hinges()) {
            if (direction > 0)
                EXPECT_GT(Fold(*m), 60.0f) << engine::HumanBodyBoneName(m->bone) << " folds the natural way";
            else
                EXPECT_GT(Fold(*m), -12.0f)
                    << engine::HumanBodyBoneName(m->bone) << " does not bend backwards";
            EXPECT_LT(Fold(*m), 140.0f) << engine::HumanBodyBoneName(m->bone);
        }
    }
}

TEST_F(Ragdoll, ExplosionOnActivePartsThrowsTheBody) {
    world.RunFrames(5);
    ragdoll->SetMode(RagdollController::Mode::Active);
    ragdoll->SetState(RagdollController::State::Dead);
    world.RunFrames(3);
    // Half a unit below the hips and one behind them, so the push goes up and along +z, which is
    // the direction checked afterwards.
    const Vector3 blast = Hips() + Vector3(0, -0.5f, -1.0f);
    for (const Muscle& m : ragdoll->muscles)
        m.rigidbody->AddExplosionForce(2000, blast, 5, 0);
    world.RunFor(0.5f);
    EXPECT_GT(Hips().z, 0.5f) << "pushed away from the blast behind it";
    EXPECT_LT(WorstJointGap(), 0.05f);
}

TEST_F(Ragdoll, BackToKinematicAliveTheAnimatedPoseTakesOver) {
    world.RunFrames(5);
    ragdoll->SetMode(RagdollController::Mode::Active);
    ragdoll->SetState(RagdollController::State::Dead);
    world.RunFor(3.0f);
    // Makes sure the body really lies down first; otherwise the hips at their animated height
    // below would prove nothing.
    ASSERT_LT(Hips().y, 0.5f);

    ragdoll->SetMode(RagdollController::Mode::Kinematic);
    ragdoll->SetState(RagdollController::State::Alive);
    // Only two frames are allowed, so the animated pose has to take over directly and not by a
    // slow blend.
    world.RunFrames(2);
    EXPECT_EQ(ragdoll->state(), RagdollController::State::Alive);
    EXPECT_NEAR(Hips().y, 1.0f, 0.03f);
    for (const Muscle& m : ragdoll->muscles)
        EXPECT_TRUE(m.rigidbody->isKinematic());
    ExpectPartsOnBones(1e-4f);
}

TEST(RagdollBuild, RefusesAnAvatarWithoutItsLimbs) {
    testing_support::TestWorld world;
    engine::GameObject* root = engine::GameObject::Create("Stick");
    auto* animator = root->AddComponent<engine::Animator>();
    // Only the hips are bound, so the build must stop at a missing bone, return null and name both
    // the bone and the object in the log.
    animator->avatar.Bind(HumanBodyBones::Hips,
                          engine::GameObject::Create("Hips", root->transform())->transform());
    EXPECT_EQ(engine::HumanRagdollBuilder::Build(*animator), nullptr);
    EXPECT_TRUE(world.log.Contains("the avatar of 'Stick' has no Spine bone"));
}

// The test clip Aim holds the arms still, and nothing keys the hips or legs.
TEST_F(Ragdoll, KinematicPartsWhoseBonesStayStillAreNotPlacedAgain) {
    animator->SetBool("StartAim", true);
    animator->Play("Aim");
    // Lets the Aim pose take hold before the stamps are read, so that the change of clip itself is
    // not counted as a movement.
    world.RunFrames(3);
    std::vector<std::uint64_t> stamps;
    for (const Muscle& m : ragdoll->muscles)
        stamps.push_back(m.joint->worldStamp());
    // Three more frames with still bones must leave each stamp as it was. The pose check at the
    // end makes sure the parts were left alone in the right place and not simply forgotten.
    world.RunFrames(3);
    for (std::size_t i = 0; i < stamps.size(); ++i)
        EXPECT_EQ(ragdoll->muscles[i].joint->worldStamp(), stamps[i])
            << engine::HumanBodyBoneName(ragdoll->muscles[i].bone);
    ExpectPartsOnBones(1e-5f);
}

TEST_F(Ragdoll, KinematicPartMovedBySomethingElseReturnsToItsStillBone) {
    animator->SetBool("StartAim", true);
    animator->Play("Aim");
    world.RunFrames(3);
    const Muscle& muscle = ragdoll->muscles.back();
    struct Case {
        const char* what;
        Transform* moved;
    };
    // One case moves a part directly, the other moves its parent, which shifts the parts in the
    // world without touching their local poses. The bones stay still in both, so noticing only
    // bone movement would not be enough to bring the parts back.
    const Case cases[] = {
        {"the part itself", muscle.joint.get()},
        {"the object holding every part", muscle.joint->parent()},
    };
    for (const Case& c : cases) {
        c.moved->SetPosition(c.moved->position() + Vector3(0.3f, 0.1f, -0.2f));
        // A single frame has to put the parts back, and the second case relies on the first having
        // been fully undone.
        world.RunFrames(1);
        SCOPED_TRACE(c.what);
        ExpectPartsOnBones(1e-4f);
    }
}

TEST_F(Ragdoll, KinematicPartsTakeAChangedOffsetAtTheirNextPlacement) {
    world.RunFrames(3);
    // Turns the offset by 30 degrees, so each part needs a new rotation although its bone asks for
    // nothing new. Normalising keeps the product a unit quaternion.
    for (Muscle& m : ragdoll->muscles)
        m.targetOffset = glm::normalize(m.targetOffset * engine::Math::Euler(0, 30, 0));
    // Moving what holds the parts makes every one of them be placed again.
    Transform* holder = ragdoll->muscles.front().joint->parent();
    holder->SetPosition(holder->position() + Vector3(0.3f, 0, 0));
    world.RunFrames(1);
    ExpectPartsOnBones(1e-4f);
}

}  // namespace
