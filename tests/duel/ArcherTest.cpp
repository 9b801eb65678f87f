/*
 * Orders an archer in a small test level to draw, aim, release, calibrate and die, and checks its
 * state, events, bones and hand weights after each order. The fixture builds a world and a level,
 * and the tests then call the level's enemy archer directly instead of going through duel turns.
 * StartAim only begins the draw: Aim and the later return to Idle arrive while the world runs
 * frames, so tests wait for them with RunUntilState. What must happen inside a call is checked
 * before any further frame runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "duel/Archer.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/Arrow.h"
#include "duel/BowController.h"
#include "duel/DuelTestLevel.h"
#include "duel/EnemyController.h"
#include "duel/LevelController.h"
#include "foundation/MissingCatalogueRecord.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/ragdoll/RagdollController.h"

using duel_testing::DuelTestLevel;

namespace {

// The enemy's archer stays free for the first seconds: the duel opens with the player's turn.
struct ArcherFixture : ::testing::Test {
    // Declared before the level so that it is destroyed after it: members go in reverse order, and
    // the level was built on this world.
    testing_support::TestWorld world;
    std::unique_ptr<DuelTestLevel> level;
    // Not owned; it points into the level and is valid only as long as that level lives.
    Archer* archer = nullptr;

    void Build(float zOffset = 0.1f) {
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        options.randomArrowZOffset = zOffset;
        level = std::make_unique<DuelTestLevel>(world, options);
        world.RunFrames(2);
        archer = level->enemy()->Archer();
    }
    void SetUp() override { Build(); }

    // Returns false when the state does not come within the time limit. Callers assert the result,
    // because later steps would otherwise run in the wrong state.
    bool RunUntilState(ArcherState state, float seconds = 3) {
        return world.RunUntil([&] { return archer->State() == state; }, seconds);
    }
    engine::GameObject* FakeArrow() { return &archer->BowController()->FakeArrow()->gameObject(); }
};

TEST_F(ArcherFixture, NormalShotCycleFollowsTheSkinsAnimationEvents) {
    EXPECT_TRUE(archer->StartAim());
    EXPECT_EQ(archer->State(), ArcherState::ArrowTensioning);
    EXPECT_TRUE(FakeArrow()->activeSelf());
    ASSERT_TRUE(RunUntilState(ArcherState::Aim)) << "TouchBowstring never reached the archer";
    EXPECT_TRUE(archer->TryShoot());
    // A successful release does not leave Aim by itself. The state turns to Idle only in later
    // frames, which the message below ties to EndRecoil.
    EXPECT_EQ(archer->State(), ArcherState::Aim);
    ASSERT_TRUE(RunUntilState(ArcherState::Idle)) << "EndRecoil never reached the archer";
    EXPECT_FALSE(FakeArrow()->activeSelf());
}

TEST_F(ArcherFixture, StartAimWhileAimingShowsTheArrowAgainButIsRefused) {
    archer->StartAim();
    ASSERT_TRUE(RunUntilState(ArcherState::Aim));
    // Hidden by hand, so that the check further down can tell a StartAim that shows the arrow
    // again from one that leaves it as it was.
    FakeArrow()->SetActive(false);
    int raised = 0;
    archer->eventOnStartAim.Subscribe([&] { ++raised; });
    // The refusal covers the return value and the state only: eventOnStartAim is still raised once
    // and the arrow is shown again.
    EXPECT_FALSE(archer->StartAim());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(FakeArrow()->activeSelf());
    EXPECT_EQ(archer->State(), ArcherState::Aim);
}

TEST_F(ArcherFixture, AimOutsideTheDrawChangesNothingUnlessForcedAndThenLeavesTheString) {
    engine::Transform* string = archer->_bowstringCenter.get();
    // The last argument is the force flag. Outside the draw an unforced call must leave angle and
    // power at 0.
    archer->UpdateShootParameters(30, 0.5f, false);
    EXPECT_FLOAT_EQ(archer->AttackAngle(), 0);
    EXPECT_FLOAT_EQ(archer->AttackPower(), 0);
    archer->UpdateShootParameters(30, 0.5f, true);
    EXPECT_FLOAT_EQ(archer->AttackAngle(), 30);
    EXPECT_FLOAT_EQ(archer->AttackPower(), 0.5f);
    // Raising the aim turns the pivot by a negative x angle, and Euler angles are read here in the
    // range 0 to 360, so an aim of 30 shows as 360 - 30 = 330.
    EXPECT_NEAR(archer->_parentForRotate->localEulerAngles().x, 330, 1e-3);
    // Power 0.5 is stored, yet the string stays at 0 because no draw is under way. The same power
    // during a draw moves it, as the next test shows.
    EXPECT_FLOAT_EQ(string->localPosition().z, 0);
    // The preview starts in the archer's plane, pitched like the spawn point.
    engine::Transform* start = archer->ParentForSpawnProjection();
    EXPECT_NEAR(start->position().z, archer->transform().position().z, 1e-4);
    EXPECT_NEAR(start->position().y, archer->_parentForSpawn->position().y, 1e-4);
    // The dot product of two unit directions is 1 only when they agree, so this compares direction
    // and ignores roll.
    EXPECT_NEAR(glm::dot(start->forward(), archer->_parentForSpawn->forward()), 1, 1e-4);
}

TEST_F(ArcherFixture, DrawingPullsTheStringByPower) {
    archer->StartAim();
    archer->UpdateShootParameters(10, 0.5f, false);
    // The string moves along negative z in proportion to power: 0.5 gives half of the tension
    // distance. No frame has run since StartAim, so the update is accepted and applied already in
    // ArrowTensioning.
    EXPECT_FLOAT_EQ(archer->_bowstringCenter->localPosition().z,
                    -0.5f * archer->BowController()->_tentionDistance);
}

TEST_F(ArcherFixture, ReleaseSpawnsAfterTheSnapWithDataAndStartShootBeforeTheEvent) {
    archer->ChangeArrowType(ArrowType::Stan);
    archer->StartAim();
    ASSERT_TRUE(RunUntilState(ArcherState::Aim));
    archer->UpdateShootParameters(20, 1, false);
    Arrow* spawned = nullptr;
    bool startShootAtEvent = false;
    archer->eventOnSpawnArrow.Subscribe([&](Arrow* arrow) {
        spawned = arrow;
        // Sampled inside the handler, since reading the flag after the wait could not tell whether
        // it was set before or after the spawn.
        startShootAtEvent = DuelTestLevel::AnimatorOf(archer)->GetBool("StartShoot");
    });
    ASSERT_TRUE(archer->TryShoot());
    // TryShoot has accepted the shot but has not spawned anything yet. The arrow appears in a
    // later frame, within the one second allowed below.
    EXPECT_EQ(spawned, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return spawned != nullptr; }, 1));
    EXPECT_TRUE(startShootAtEvent);
    EXPECT_EQ(spawned->Data().Type, ArrowType::Stan);
    EXPECT_FLOAT_EQ(spawned->Data().DefaultDamage,
                    level->catalogue().arrows->GetData(ArrowType::Stan).DefaultDamage);
    EXPECT_FALSE(FakeArrow()->activeSelf());
    // The arrow leaves along the spawn point's forward, in the archer's turn.
    engine::Vector3 spawnEuler = archer->_parentForSpawn->eulerAngles();
    // The expected turn takes pitch and roll from the spawn point but yaw from the archer, so a
    // spawn point with a different yaw does not turn the arrow aside.
    EXPECT_NEAR(engine::Math::Angle(
                    spawned->transform().rotation(),
                    engine::Math::Euler(spawnEuler.x, archer->transform().eulerAngles().y, spawnEuler.z)),
                0, 0.01);
}

TEST(ArcherSpawnDepth, FollowsTheLevelsRandomOffset) {
    for (float offset : {0.0f, 0.1f}) {
        testing_support::TestWorld world;
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        options.randomArrowZOffset = offset;
        DuelTestLevel level(world, options);
        world.RunFrames(2);
        Archer* archer = level.enemy()->Archer();
        // Starting values outside the allowed band, so the first arrow replaces both. With no
        // arrows at all the spread would be -1 - 1 = -2, which fails either check at the end.
        float low = 1, high = -1;
        for (int i = 0; i < 40; ++i) {
            archer->UpdateShootParameters(10, 1, true);
            // Shoots without a draw and without running a frame. No frame runs before the depths
            // are read either, so the arrows are measured where they were spawned.
            archer->CalibrateShoot();
        }
        for (Arrow* arrow : engine::FindObjectsOfType<Arrow>()) {
            float z = arrow->transform().position().z - archer->transform().position().z;
            low = std::min(low, z);
            high = std::max(high, z);
        }
        EXPECT_GE(low, -offset - 1e-5f);
        EXPECT_LE(high, offset + 1e-5f);
        // The band is twice the offset wide. For 0.1 the 40 depths must cover more than 0.1 of the
        // possible 0.2, which shows that they vary; for 0 they must coincide.
        if (offset > 0)
            EXPECT_GT(high - low, offset);
        else
            EXPECT_FLOAT_EQ(high - low, 0);
    }
}

TEST_F(ArcherFixture, AnArrowTypeWithoutARecordLeavesNoArrowBehind) {
    auto unknown = static_cast<ArrowType>(99);
    // The failed change still takes effect: the shot below throws as well, although CalibrateShoot
    // works with the type a new archer starts with.
    EXPECT_THROW(archer->ChangeArrowType(unknown), MissingCatalogueRecord);
    int spawned = 0;
    archer->eventOnSpawnArrow.Subscribe([&](Arrow*) { ++spawned; });
    EXPECT_THROW(archer->CalibrateShoot(), MissingCatalogueRecord);
    EXPECT_EQ(spawned, 0);
    // The lookup has to fail before an arrow exists, otherwise a stray one without data would be
    // found here.
    EXPECT_TRUE(engine::FindObjectsOfType<Arrow>().empty());
}

TEST_F(ArcherFixture, KillWhileDrawingIsRefusedAndTheBodyStaysAnimated) {
    archer->StartAim();
    // Kill reports the refusal through its result and touches neither the state nor the ragdoll,
    // so a caller has to check what it returns.
    EXPECT_FALSE(archer->Kill());
    auto* ragdoll = archer->SkinManager()->ActualSkinLinks()->Ragdoll();
    EXPECT_EQ(ragdoll->mode(), engine::RagdollController::Mode::Kinematic);
    EXPECT_EQ(archer->State(), ArcherState::ArrowTensioning);
}

TEST_F(ArcherFixture, KillInIdleGoesLimp) {
    EXPECT_TRUE(archer->Kill());
    auto* ragdoll = archer->SkinManager()->ActualSkinLinks()->Ragdoll();
    // Going limp takes both settings: mode Active instead of Kinematic, and state Dead.
    EXPECT_EQ(ragdoll->mode(), engine::RagdollController::Mode::Active);
    EXPECT_EQ(ragdoll->state(), engine::RagdollController::State::Dead);
    // Died is final for drawing: StartAim is refused and does not move the state.
    EXPECT_FALSE(archer->StartAim());
    EXPECT_EQ(archer->State(), ArcherState::Died);
}

TEST_F(ArcherFixture, HandWeightRampsOverTheDrawAndReachesOne) {
    // Set before StartAim. The six frames below must fall inside this quarter second, while the
    // further 0.3 s exceeds it without their help.
    archer->_tensioningAnimationDuration = 0.25f;
    archer->StartAim();
    EXPECT_FLOAT_EQ(archer->TenshionHandIKWeight(), 0);
    world.RunFrames(6);
    EXPECT_GT(archer->TenshionHandIKWeight(), 0);
    EXPECT_LT(archer->TenshionHandIKWeight(), 1);
    world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(archer->TenshionHandIKWeight(), 1);
}

TEST_F(ArcherFixture, ZeroDrawDurationGivesFullWeightAtOnce) {
    // A ramp computed as elapsed time over duration would be 0 / 0 here. The weight must be
    // exactly 1 straight after the call, before any frame.
    archer->_tensioningAnimationDuration = 0;
    archer->StartAim();
    EXPECT_FLOAT_EQ(archer->TenshionHandIKWeight(), 1);
}

TEST_F(ArcherFixture, HandsFollowTheirGoalsWhileDrawingAndCalibrationKeepsThemInIdle) {
    engine::Animator* animator = DuelTestLevel::AnimatorOf(archer);
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 0);
    // With no ramp the weights are full from the start, so two frames are enough to see them on
    // the animator.
    archer->_tensioningAnimationDuration = 0;
    archer->StartAim();
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1);
    EXPECT_NEAR(glm::distance(animator->GetIKPosition(engine::AvatarIKGoal::LeftHand),
                              archer->_leftHandIK->position()),
                0, 1e-4);
}

TEST_F(ArcherFixture, TheChestLeansBackWithARaisedAimWithoutRolling) {
    archer->_tensioningAnimationDuration = 0;
    archer->StartAim();
    ASSERT_TRUE(RunUntilState(ArcherState::Aim));
    archer->UpdateShootParameters(30, 1, false);
    world.RunFrames(2);
    engine::Transform* chest =
        DuelTestLevel::AnimatorOf(archer)->GetBoneTransform(engine::HumanBodyBones::UpperChest);
    engine::Vector3 up = archer->transform().InverseTransformDirection(chest->up());
    EXPECT_NEAR(up.x, 0, 1e-3) << "no roll";
    // The chest's up vector is expressed in the archer's own axes. Leaning back by 30 degrees tips
    // it to z = -sin 30 = -0.5, while a roll would show up in x.
    EXPECT_NEAR(up.z, -std::sin(glm::radians(30.0f)), 1e-3) << "leans back by the aim";
    // The bow hand still reaches its goal.
    engine::Transform* hand =
        DuelTestLevel::AnimatorOf(archer)->GetBoneTransform(engine::HumanBodyBones::LeftHand);
    // The lean carries the arms with it, so this fails if the hand is not brought back to its goal
    // afterwards.
    EXPECT_LT(glm::distance(hand->position(), archer->_leftHandIK->position()), 0.02f);
}

TEST_F(ArcherFixture, CalibrateModeKeepsFullHandWeightsEvenWhenIdle) {
    archer->EnableCalibrateMode();
    EXPECT_TRUE(archer->CalibrateMode());
    engine::Animator* animator = DuelTestLevel::AnimatorOf(archer);
    // Calibrate mode reaches Aim without a StartAim from the test.
    ASSERT_TRUE(RunUntilState(ArcherState::Aim));
    // An empty callback is allowed. Putting the arrow away brings the archer back to Idle, where
    // the left hand's weight is 0 outside this mode.
    archer->RemoveArrow({});
    ASSERT_TRUE(RunUntilState(ArcherState::Idle));
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 1);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1);
    EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(engine::AvatarIKGoal::LeftHand), 1);
}

TEST_F(ArcherFixture, PuttingTheArrowAwayBeforeTheStringIsTouchedLeavesTheDrawState) {
    archer->StartAim();
    bool called = false;
    archer->RemoveArrow([&] { called = true; });
    world.RunFrames(1);
    // The result is dropped because the flag is checked next.
    world.RunUntil([&] { return called; }, 1);
    EXPECT_TRUE(called);
    EXPECT_TRUE(DuelTestLevel::AnimatorOf(archer)->GetBool("StartShoot"));
    // Before Aim is reached, putting the arrow away sets StartShoot and calls back, but the state
    // stays in the draw. Callers must not take the callback as proof of Idle.
    EXPECT_EQ(archer->State(), ArcherState::ArrowTensioning);
}

TEST_F(ArcherFixture, PuttingTheArrowAwayWhileAimingReturnsToIdleThenCallsBack) {
    archer->StartAim();
    ASSERT_TRUE(RunUntilState(ArcherState::Aim));
    // Starts as Aim, so a callback that never came or came before the state change would fail the
    // check for Idle.
    ArcherState seen = ArcherState::Aim;
    archer->RemoveArrow([&] { seen = archer->State(); });
    ASSERT_TRUE(RunUntilState(ArcherState::Idle, 1));
    EXPECT_EQ(seen, ArcherState::Idle);
    EXPECT_TRUE(engine::FindObjectsOfType<Arrow>().empty());
}

}  // namespace
