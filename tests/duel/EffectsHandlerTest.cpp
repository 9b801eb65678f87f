/*
 * Exercises the effects on the enemy archer of the test level. AddEffect reacts at once and may
 * record an effect for a number of turns, and the TurnStart routine then lets the recorded effects
 * act and uses up their turns. With no referee present the fixture starts that routine itself,
 * measures it on the world's clock and counts the requests to end the turn. The tests read the
 * outcome from the health, the animator, the ragdoll and the visuals attached to the worn skin.
 */
#include <gtest/gtest.h>

#include "duel/Archer.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/DuelTestLevel.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/RagdollController.h"

using duel_testing::DuelTestLevel;
using engine::RagdollController;

namespace {

// The enemy archer of the real level, with no referee running turns.
struct EffectsFixture : ::testing::Test {
    // Declared before the level, which keeps a reference to it: members are destroyed in reverse
    // order, so the level goes first.
    testing_support::TestWorld world;
    std::unique_ptr<DuelTestLevel> level;
    EffectsHandler* effects = nullptr;
    Health* health = nullptr;
    int forceStops = 0;

    void SetUp() override {
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        options.withLevelController = false;
        level = std::make_unique<DuelTestLevel>(world, options);
        world.RunFrames(2);
        effects = level->enemy()->EffectsHandler();
        health = level->enemy()->Health();
        // Ten points leave room for several single-point losses, so the archer survives except
        // where a test lowers this.
        health->SetMaxHP(10);
        effects->eventRequestForceStopTurn.Subscribe([this] { ++forceStops; });
    }
    ArcherSkinLinks* Links() { return level->enemy()->Archer()->SkinManager()->ActualSkinLinks(); }
    // The state playing or being faded to.
    std::string_view AnimatorState() {
        engine::Animator* animator = Links()->Animator();
        // During a fade the current state is still the old one, and the state a trigger has just
        // chosen is the next one.
        return animator->IsInTransition(0) ? animator->GetNextStateName(0) : animator->GetCurrentStateName(0);
    }
    // Runs one turn start to its end and returns how long it took.
    float TurnStart() {
        double begin = world.runtime.clock().time;
        engine::RoutineHandle handle = effects->StartRoutine(effects->TurnStart());
        // If the routine never ends, the wait gives up after 20 seconds, and the long time
        // returned fails the caller's check.
        world.RunUntil([&] { return !handle.IsRunning(); }, 20);
        return static_cast<float>(world.runtime.clock().time - begin);
    }
    int Count(ArrowEffect type) {
        int n = 0;
        for (const auto& e : effects->ActiveEffects())
            n += e.Type() == type;
        return n;
    }
};

TEST_F(EffectsFixture, APlainHitOnlyReacts) {
    // The turn count of 3 has no effect for a plain hit: nothing is recorded.
    effects->AddEffect(ArrowEffect::None, 3);
    EXPECT_TRUE(effects->ActiveEffects().empty());
    world.RunFrames(3);
    EXPECT_EQ(AnimatorState(), "OnHit");
}

TEST_F(EffectsFixture, PoisonActsAtThreeTurnStartsThenGoesWithItsVisual) {
    effects->AddEffect(ArrowEffect::Poison, 3);
    ASSERT_NE(effects->StaticPoisonEffect(), nullptr);
    EXPECT_EQ(&effects->StaticPoisonEffect()->transform().parent()->gameObject(),
              &Links()->HeadEffectParent()->gameObject());
    // Each turn start takes two seconds and one point, so the health goes 9, 8, 7, and the third
    // one empties the list.
    for (int turn = 1; turn <= 3; ++turn) {
        float took = TurnStart();
        EXPECT_NEAR(took, 2, 0.05f);
        EXPECT_FLOAT_EQ(health->_currHP, 10 - turn);
    }
    EXPECT_TRUE(effects->ActiveEffects().empty());
    // The record goes within the turn start, but the visual needs a further frame to disappear.
    world.RunFrames(1);
    EXPECT_EQ(effects->StaticPoisonEffect(), nullptr);
    // With nothing recorded the routine ends at once and the health stays at 7.
    EXPECT_NEAR(TurnStart(), 0, 0.05f);
    EXPECT_FLOAT_EQ(health->_currHP, 7);
}

TEST_F(EffectsFixture, AStunWithoutTurnsRecordsNothing) {
    effects->AddEffect(ArrowEffect::Stan, 0);
    EXPECT_TRUE(effects->ActiveEffects().empty());
    TurnStart();
    EXPECT_EQ(forceStops, 0);
}

TEST_F(EffectsFixture, PoisonExplosionThrowsTheBodyThenPoisonsForItsTurns) {
    engine::Vector3 blast = level->enemy()->transform().position() + engine::Vector3(1, 0.5f, 0);
    effects->AddEffect(ArrowEffect::PoisonExplosion, 2, blast);
    // The explosion is itself listed as active while the blast lasts, and the poison is recorded
    // only once it is over.
    EXPECT_EQ(Count(ArrowEffect::PoisonExplosion), 1);
    RagdollController* ragdoll = Links()->Ragdoll();
    EXPECT_EQ(ragdoll->mode(), RagdollController::Mode::Active);
    world.RunFrames(3);
    float fastest = 0;
    for (auto& muscle : ragdoll->muscles)
        fastest = std::max(fastest, glm::length(muscle.rigidbody->velocity()));
    EXPECT_GT(fastest, 1) << "the blast pushes the limp body";
    EXPECT_EQ(Count(ArrowEffect::Poison), 0);
    // The blast takes two seconds. After that the poison replaces the explosion, and the ragdoll
    // goes back to following the animation.
    world.RunFor(2.1f);
    EXPECT_EQ(Count(ArrowEffect::Poison), 1);
    EXPECT_NE(effects->StaticPoisonEffect(), nullptr);
    EXPECT_EQ(ragdoll->mode(), RagdollController::Mode::Kinematic);
    EXPECT_EQ(ragdoll->state(), RagdollController::State::Alive);
    // Only the poison acts at the next two turn starts.
    EXPECT_NEAR(TurnStart(), 2, 0.05f);
    EXPECT_NEAR(TurnStart(), 2, 0.05f);
    // Two poison turns account for the whole loss, 10 - 2 = 8, so the blast itself cost no health.
    EXPECT_FLOAT_EQ(health->_currHP, 8);
    EXPECT_TRUE(effects->ActiveEffects().empty());
}

TEST_F(EffectsFixture, ABlastOnASkinWithoutRagdollStillTakesItsTimeBeforeThePoison) {
    Links()->_ragdoll = nullptr;
    effects->AddEffect(ArrowEffect::PoisonExplosion, 2, level->enemy()->transform().position());
    // The two checks bracket the two-second blast, at 1.9 and at 2.2 seconds, so the poison may
    // come neither early nor much late.
    world.RunFor(1.9f);
    EXPECT_EQ(Count(ArrowEffect::Poison), 0);
    world.RunFor(0.3f);
    EXPECT_EQ(Count(ArrowEffect::Poison), 1);
}

TEST_F(EffectsFixture, ABigExplosionCanKillAndTheDeadStayLimp) {
    health->SetMaxHP(2);
    effects->AddEffect(ArrowEffect::BigExplosion, 0, level->enemy()->transform().position());
    // The damage falls inside AddEffect, before any frame and despite a turn count of 0.
    EXPECT_TRUE(health->IsDead());
    // Longer than the two seconds after which a living archer's ragdoll leaves the active mode.
    world.RunFor(2.5f);
    EXPECT_EQ(Links()->Ragdoll()->mode(), RagdollController::Mode::Active);
}

TEST_F(EffectsFixture, TwoStunsPlayInTurnAndAskTwiceToEndTheTurn) {
    effects->AddEffect(ArrowEffect::Stan, 1);
    effects->AddEffect(ArrowEffect::VegetalStan, 1);
    float took = TurnStart();
    // The stuns run one after the other, 2 + 2 seconds, and each asks once for the turn to end.
    EXPECT_NEAR(took, 4, 0.05f);
    EXPECT_EQ(forceStops, 2);
    EXPECT_TRUE(effects->ActiveEffects().empty());
}

TEST_F(EffectsFixture, IceStunLastsThreeSecondsAndItsVisualOneMore) {
    effects->AddEffect(ArrowEffect::IceStan, 1);
    engine::Transform* feet = Links()->GroundEffectParent();
    double begin = world.runtime.clock().time;
    engine::RoutineHandle handle = effects->StartRoutine(effects->TurnStart());
    // The visual is there before any frame has run, because the routine runs up to its first wait
    // as soon as it is started.
    EXPECT_EQ(feet->childCount(), 1);
    world.RunFrames(3);
    EXPECT_EQ(AnimatorState(), "IceStunned");
    world.RunUntil([&] { return !handle.IsRunning(); }, 5);
    EXPECT_NEAR(world.runtime.clock().time - begin, 3, 0.05);
    EXPECT_EQ(forceStops, 1);
    // The routine has ended but the visual is still attached. It goes during the 1.1 seconds
    // below.
    EXPECT_EQ(feet->childCount(), 1);
    world.RunFor(1.1f);
    EXPECT_EQ(feet->childCount(), 0);
    EXPECT_NE(AnimatorState(), "IceStunned");
}

TEST_F(EffectsFixture, APoisonThatRanOutKeepsTheVisualWhileAnotherStillActs) {
    effects->AddEffect(ArrowEffect::Poison, 1);
    effects->AddEffect(ArrowEffect::Poison, 3);
    // One turn uses up the first poison and leaves the second with two turns, so the visual they
    // share must stay.
    TurnStart();
    EXPECT_EQ(Count(ArrowEffect::Poison), 1);
    world.RunFrames(1);
    EXPECT_NE(effects->StaticPoisonEffect(), nullptr);
}

TEST_F(EffectsFixture, BleedingShowsItsVisualForGood) {
    effects->AddEffect(ArrowEffect::Blood, 1);
    ASSERT_NE(effects->StaticBloodEffect(), nullptr);
    TurnStart();
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(health->_currHP, 9);
    // Unlike poison, the blood visual does not depend on the record: the list is empty here and
    // the visual still exists.
    EXPECT_TRUE(effects->ActiveEffects().empty());
    EXPECT_NE(effects->StaticBloodEffect(), nullptr);
}

}  // namespace
