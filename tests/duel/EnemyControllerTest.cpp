/*
 * Drives the enemy archer by hand through its turns and checks how it picks an angle and power,
 * when it releases and when it gives the turn up. A test first builds a level with chosen ranges,
 * then starts turns, then asks for shots, because the turn count decides whether a shot is allowed
 * to hit. Shots are observed through the archer's aim or the enemy's events.
 */
#include <gtest/gtest.h>

#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/DuelTestLevel.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"

using duel_testing::DuelTestLevel;

namespace {

// The real level with its referee waiting in the player's first turn: the enemy is driven by hand.
struct EnemyFixture : ::testing::Test {
    // Declared before the level so that it is destroyed after it; the level is built on a
    // reference to this world.
    testing_support::TestWorld world;
    std::unique_ptr<DuelTestLevel> level;
    EnemyController* enemy = nullptr;

    void Build(engine::Vector2 hitRange, engine::Vector2 angleRange, float success) {
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = hitRange;
        options.enemyAngleRange = angleRange;
        options.enemyPowerRange = {0.4f, 0.7f};
        options.enemySuccessPercent = success;
        level = std::make_unique<DuelTestLevel>(world, options);
        // These frames let the level set itself up before the enemy is fetched and its fields are
        // overridden.
        world.RunFrames(2);
        enemy = level->enemy();
    }
    void BeginTurn() {
        engine::RoutineHandle turn = enemy->StartRoutine(enemy->StartTurn());
        world.RunUntil([&] { return !turn.IsRunning(); }, 5);
    }
    // The target of one shot decision: with no swing the archer takes it at once.
    std::pair<float, float> Decide() {
        // This needs a zero _timeToRotate, otherwise the aim read next would still be mid-swing.
        // Stopping the routines afterwards drops the pending release, so many decisions can be
        // drawn within one turn.
        enemy->Shoot();
        std::pair<float, float> aim{enemy->Archer()->AttackAngle(), enemy->Archer()->AttackPower()};
        enemy->StopAllRoutines();
        return aim;
    }
    // Both ends count as hits, which is why a miss has to lie strictly outside the range.
    bool Hits(float angle) const {
        return angle >= enemy->_angleRangeToHitPlayer.x && angle <= enemy->_angleRangeToHitPlayer.y;
    }
};

TEST_F(EnemyFixture, MissesInItsFirstTurnsThenHitsAtFullPowerWithCertainty) {
    Build({4, 6}, {0, 40}, 1);
    enemy->_timeToRotate = 0;
    enemy->Archer()->StartAim();
    for (int turn = 1; turn <= 5; ++turn) {
        BeginTurn();
        EXPECT_EQ(enemy->TurnNumber(), turn);
        for (int draw = 0; draw < 40; ++draw) {
            auto [angle, power] = Decide();
            // Turns 1 and 2 must miss even at a success chance of 1, with power drawn from 0.4 to
            // 0.7. From turn 3 the angle lies in 4 to 6 and the power is full.
            if (turn <= 2) {
                EXPECT_FALSE(Hits(angle)) << "turn " << turn << " angle " << angle;
                EXPECT_GE(angle, 0);
                EXPECT_LE(angle, 40);
                EXPECT_GE(power, 0.4f);
                EXPECT_LE(power, 0.7f);
            } else {
                EXPECT_TRUE(Hits(angle)) << "turn " << turn << " angle " << angle;
                EXPECT_FLOAT_EQ(power, 1);
            }
        }
    }
}

TEST_F(EnemyFixture, WithNoSuccessEveryShotMissesOutsideTheClosedHitRange) {
    // Both ranges start at 4, so the only room for a miss is above 6 and up to 6.5. Three turns
    // are begun first to get past the forced misses, leaving the zero success chance as the cause.
    Build({4, 6}, {4, 6.5f}, 0);
    enemy->_timeToRotate = 0;
    enemy->Archer()->StartAim();
    for (int turn = 0; turn < 3; ++turn)
        BeginTurn();
    for (int draw = 0; draw < 200; ++draw) {
        float angle = Decide().first;
        EXPECT_GT(angle, 6);
        EXPECT_LE(angle, 6.5f);
    }
}

TEST_F(EnemyFixture, SwingsTheBowFromZeroAtFullDrawThenTakesTheTargetAndReleases) {
    Build({4, 6}, {20, 30}, 0);
    enemy->_timeToRotate = 0.5f;
    enemy->_delayBeforeShoot = 0.5f;
    Arrow* shot = nullptr;
    enemy->eventOnShoot.Subscribe([&](Arrow* arrow) { shot = arrow; });
    BeginTurn();
    double begin = world.runtime.clock().time;
    enemy->Shoot();
    world.RunFor(0.25f);
    float swinging = enemy->Archer()->AttackAngle();
    EXPECT_FLOAT_EQ(enemy->Archer()->AttackPower(), 1);
    world.RunFor(0.3f);
    float target = enemy->Archer()->AttackAngle();
    EXPECT_GE(target, 20);
    // Halfway through the half-second swing the angle is about half the target, for example 12 on
    // the way to 24. The tolerance absorbs whole-frame steps.
    EXPECT_NEAR(swinging / target, 0.5f, 0.06f);
    EXPECT_LE(enemy->Archer()->AttackPower(), 0.7f);
    ASSERT_TRUE(world.RunUntil([&] { return shot != nullptr; }, 3));
    // Half a second of swing, then the pause once the archer aims.
    EXPECT_GE(world.runtime.clock().time - begin, 1.0);
}

TEST_F(EnemyFixture, CalibrationSweepsInHalfDegreesAndStopsAtTheTopOfItsRange) {
    Build({4, 6}, {0, 1}, 0);
    enemy->EnableCalibrationMode();
    EXPECT_TRUE(enemy->CalibrationMode());
    EXPECT_TRUE(enemy->Archer()->CalibrateMode());
    std::vector<float> angles;
    enemy->eventOnShoot.Subscribe([&](Arrow*) { angles.push_back(enemy->Archer()->AttackAngle()); });
    for (int i = 0; i < 4; ++i)
        enemy->Shoot();
    // The angle advances before each shot, so a sweep from 0 to 1 fires at 0.5 and 1.0, and the
    // last two of the four calls fire nothing.
    EXPECT_EQ(angles, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(EnemyFixture, AStunAtTheStartOfItsTurnEndsTheTurnAndStillCountsIt) {
    Build({4, 6}, {0, 40}, 1);
    int started = 0, forced = 0;
    enemy->eventOnStartTurn.Subscribe([&] { ++started; });
    enemy->eventOnForceEndTurn.Subscribe([&] { ++forced; });
    // A stun of 1 costs exactly one turn: the first is forced to end without a start event, the
    // second starts normally, and both raise the turn number.
    enemy->EffectsHandler()->AddEffect(ArrowEffect::Stan, 1);
    world.RunFrames(1);
    BeginTurn();
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(enemy->TurnNumber(), 1);
    BeginTurn();
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(enemy->TurnNumber(), 2);
}

TEST_F(EnemyFixture, AnAngleRangeInsideTheHitRangeIsReportedAndGivesUpTheShot) {
    // Angles 3 to 7 lie wholly inside the hit range 2 to 8, so no missing angle exists. The turn
    // is ended by force once instead of searching for one.
    Build({2, 8}, {3, 7}, 0);
    EXPECT_TRUE(world.log.Contains("invalid configuration"));
    int forced = 0, shots = 0;
    enemy->eventOnForceEndTurn.Subscribe([&] { ++forced; });
    enemy->eventOnShoot.Subscribe([&](Arrow*) { ++shots; });
    BeginTurn();
    enemy->Shoot();
    world.RunFor(2);
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(shots, 0);
}

}  // namespace
