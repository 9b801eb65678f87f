/*
 * Plays whole duels on the real level and checks the referee: introduction, alternating turns,
 * pauses, stuns, wins, losses and the calibration of the enemy's aim. A recorder subscribes to
 * both sides and stores each report with its game time, so tests can compare both the order of
 * events and the gaps between them. A test builds the level, lets the player shoot by dragging,
 * and runs the world until a condition holds or a time limit passes. The later tests cover the
 * enemy's setup and calibration, and build their own worlds.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "duel/Archer.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/Arrow.h"
#include "duel/DuelTestLevel.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/LevelController.h"
#include "duel/MoveableObstacle.h"
#include "duel/PlayerController.h"
#include "foundation/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/NumberText.h"
#include "platform/core/Time.h"
#include "platform/publisher/Publisher.h"
#include "progression/ResourceManager.h"
#include "ui/InGameWindow.h"
#include "ui/LoseWindow.h"
#include "ui/WinWindow.h"

using duel_testing::DuelLevelOptions;
using duel_testing::DuelTestLevel;

namespace {

// What both combatants and their arrows report, with the game time of each report.
struct Recorder {
    struct Entry {
        std::string what;
        double time;
    };
    std::vector<Entry> entries;
    testing_support::TestWorld* world = nullptr;

    void Add(const std::string& what) { entries.push_back({what, world->runtime.clock().time}); }
    void Attach(testing_support::TestWorld& w, DuelTestLevel& level) {
        world = &w;
        // Arrows are only known once they are shot, so their landing events are subscribed from
        // inside the shot callback. The side's name is captured by value because the callbacks
        // outlive this function.
        auto arrowEvents = [this](const std::string& side) {
            return [this, side](Arrow* arrow) {
                Add(side + " shot");
                arrow->eventOnGrounded.Subscribe([this, side](Arrow*) { Add(side + " grounded"); });
                arrow->eventOnHitLevelBorders.Subscribe([this, side](Arrow*) { Add(side + " border"); });
            };
        };
        level.player()->eventOnStartTurn.Subscribe([this] { Add("player turn"); });
        level.player()->eventOnForceEndTurn.Subscribe([this] { Add("player forced"); });
        level.player()->eventOnShoot.Subscribe(arrowEvents("player"));
        level.player()->eventOnDied.Subscribe([this] { Add("player died"); });
        level.enemy()->eventOnStartTurn.Subscribe([this] { Add("enemy turn"); });
        level.enemy()->eventOnForceEndTurn.Subscribe([this] { Add("enemy forced"); });
        level.enemy()->eventOnShoot.Subscribe(arrowEvents("enemy"));
        level.enemy()->eventOnDied.Subscribe([this] { Add("enemy died"); });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : entries)
            out.push_back(e.what);
        return out;
    }
    // Occurrences count from 1. The counter drops only on a matching name, so asking for the
    // second "player turn" skips the first and all other entries. A result of -1 means it has not
    // happened, which tests use both to wait and to prove absence.
    double TimeOf(const std::string& what, int occurrence = 1) const {
        for (auto& e : entries)
            if (e.what == what && --occurrence == 0) return e.time;
        return -1;
    }
};

std::string_view StateOf(Archer* archer) {
    engine::Animator* animator = DuelTestLevel::AnimatorOf(archer);
    // During a blend the state being entered is reported, so a test sees an animation as soon as
    // its transition begins.
    return animator->IsInTransition(0) ? animator->GetNextStateName(0) : animator->GetCurrentStateName(0);
}

struct TurnLoopFixture : ::testing::Test {
    testing_support::TestWorld world;
    std::unique_ptr<DuelTestLevel> level;
    Recorder record;

    void Build(DuelLevelOptions options) {
        level = std::make_unique<DuelTestLevel>(world, options);
        // Attached directly after construction, before the test runs frames, so that the first
        // turn's events are not missed.
        record.Attach(world, *level);
    }
    static DuelLevelOptions Options() {
        DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        options.enemyAngleRange = {20, 40};
        // The enemy misses by default, so a duel goes on until a test arranges a hit or a death.
        options.enemySuccessPercent = 0;
        return options;
    }
    // Null while nothing has been sent. Otherwise the pointer refers into the publisher's own
    // list, so read it before another notification can be added.
    const engine::Publisher::Notification* LastNotification() const {
        auto& all = engine::Publisher::Notifications();
        return all.empty() ? nullptr : &all.back();
    }
};

TEST_F(TurnLoopFixture, TheIntroductionGreetsBothSidesWithPansThenGivesThePlayerTheFirstTurn) {
    Build(Options());
    world.RunFrames(3);
    EXPECT_EQ(StateOf(level->player()->Archer()), "Hello");
    EXPECT_TRUE(UIManager::Get<InGameWindow>()->gameObject().activeSelf());
    EXPECT_EQ(level->arrowCamera()->follow.get(), &level->player()->transform());
    world.RunFor(1.0f);
    // The wait compares for equality, so the pan has to finish on exactly 8 and not merely near
    // it.
    world.RunUntil([&] { return level->cameraPoint()->position().x == 8; }, 3);
    EXPECT_FLOAT_EQ(level->cameraPoint()->position().x, 8);
    world.RunFrames(3);
    EXPECT_EQ(StateOf(level->enemy()->Archer()), "Hello");
    ASSERT_TRUE(level->WaitForPlayerControl(10));
    EXPECT_FLOAT_EQ(level->cameraPoint()->position().x, -8);
    EXPECT_EQ(level->arrowCamera()->follow.get(), level->cameraPoint());
    EXPECT_EQ(level->playerCamera()->priority(), 1);
    EXPECT_EQ(level->arrowCamera()->priority(), 0);
    // Greeting 1 s, pan 16.3 units at 10 per second, greeting 1 s, pan back.
    EXPECT_NEAR(record.TimeOf("player turn"), 2 + 2 * 1.64, 0.1);
}

TEST_F(TurnLoopFixture, TurnsAlternateWithAPauseAfterEachGroundedArrow) {
    Build(Options());
    // 10 degrees at half power comes down without touching the enemy, so this shot only passes the
    // turn.
    ASSERT_TRUE(level->PlayerShoots(10, 0.5f));
    ASSERT_TRUE(level->WaitForPlayerControl(20));
    EXPECT_EQ(record.Names(),
              (std::vector<std::string>{"player turn", "player shot", "player grounded", "enemy turn",
                                        "enemy shot", "enemy grounded", "player turn"}));
    EXPECT_GE(record.TimeOf("enemy turn") - record.TimeOf("player grounded"), 0.5);
    // The upper bound of 1.5 separates the ordinary pause from the longer one that follows a hit.
    EXPECT_LT(record.TimeOf("enemy turn") - record.TimeOf("player grounded"), 1.5);
    EXPECT_GE(record.TimeOf("player turn", 2) - record.TimeOf("enemy grounded"), 0.5);
    EXPECT_FALSE(level->level()->ArrowHitLifeForm());
}

TEST_F(TurnLoopFixture, AfterTheFirstLifeFormHitEveryPauseIsASecondLonger) {
    DuelLevelOptions options = Options();
    // The level number sets the enemy's health. Taking the damage of one base arrow plus 2 lets
    // the enemy survive the hit, so the duel continues and the later pauses can be measured.
    options.visualLevelIndex = duel_testing::ShippedDamage(ArrowType::Base) + 2;  // one hit leaves 2
    Build(options);
    ASSERT_TRUE(level->PlayerShoots(4.5f, 1));
    ASSERT_TRUE(world.RunUntil([&] { return record.TimeOf("enemy grounded") > 0; }, 20));
    EXPECT_TRUE(level->level()->ArrowHitLifeForm());
    EXPECT_FLOAT_EQ(level->enemy()->Health()->_currHP, 2);
    EXPECT_GE(record.TimeOf("enemy turn") - record.TimeOf("player grounded"), 1.5);
    ASSERT_TRUE(level->WaitForPlayerControl(20));
    // The enemy's own shot missed, yet this pause is long as well: once a life form has been hit,
    // the extra second stays for the rest of the duel.
    EXPECT_GE(record.TimeOf("player turn", 2) - record.TimeOf("enemy grounded"), 1.5);
}

TEST_F(TurnLoopFixture, AStunnedPlayerLosesTheTurnAndTheLongPauseFollows) {
    Build(Options());
    world.RunFrames(2);
    // Added during the introduction, so it is already in place when the player's first turn
    // begins. That turn is forced to end without ever reporting a start.
    level->player()->EffectsHandler()->AddEffect(ArrowEffect::Stan, 1);
    ASSERT_TRUE(world.RunUntil([&] { return record.TimeOf("enemy turn") > 0; }, 20));
    EXPECT_EQ(record.Names().front(), "player forced");
    // 2 s of stun at the turn start, the 2 s pause, then the pan over to the enemy.
    EXPECT_NEAR(record.TimeOf("enemy turn") - record.TimeOf("player forced"), 2 + 1.64, 0.1);
}

TEST_F(TurnLoopFixture, AStunnedEnemyDoesNotShoot) {
    Build(Options());
    world.RunFrames(2);
    level->enemy()->EffectsHandler()->AddEffect(ArrowEffect::Stan, 1);
    ASSERT_TRUE(level->PlayerShoots(10, 0.5f));
    ASSERT_TRUE(level->WaitForPlayerControl(20));
    // The forced end replaces the enemy's turn start, shot and landing, and control goes straight
    // back to the player.
    EXPECT_EQ(record.Names(), (std::vector<std::string>{"player turn", "player shot", "player grounded",
                                                        "enemy forced", "player turn"}));
}

TEST_F(TurnLoopFixture, AnArrowLeavingThroughABorderEndsTheTurn) {
    Build(Options());
    // 45 degrees at full power carries the arrow out of the level, so a border event takes the
    // place of a landing and must end the turn just the same.
    ASSERT_TRUE(level->PlayerShoots(45, 1));
    ASSERT_TRUE(world.RunUntil([&] { return record.TimeOf("enemy turn") > 0; }, 20));
    auto names = record.Names();
    // Only the first four entries are compared; whatever the enemy does after its turn begins is
    // of no interest here.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"player turn", "player shot", "player border", "enemy turn"}));
}

TEST_F(TurnLoopFixture, APutAwayArrowKeepsThePlayersTurnOpen) {
    Build(Options());
    ASSERT_TRUE(level->WaitForPlayerControl());
    // A drag of 5 stays within the joystick's dead zone, so releasing it puts the arrow away.
    // Nothing may be recorded in the next three seconds, and the real shot afterwards must still
    // work.
    level->Drag(DuelTestLevel::kTouchStart, DuelTestLevel::kTouchStart + engine::Vector2(5, 0), 40);
    world.RunFor(3);
    EXPECT_EQ(record.Names(), (std::vector<std::string>{"player turn"}));
    ASSERT_TRUE(level->PlayerShoots(10, 0.5f));
    EXPECT_TRUE(world.RunUntil([&] { return record.TimeOf("enemy turn") > 0; }, 10));
}

TEST_F(TurnLoopFixture, AWinPaysTheRewardNotifiesAndCelebrates) {
    DuelLevelOptions options = Options();
    options.visualLevelIndex = 5;
    Build(options);
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(level->enemy()->Health()->_maxHP, 5);
    // Written directly so that one hit kills, while the maximum stays at 5 as the level number
    // demands.
    level->enemy()->Health()->_currHP = 1;
    ASSERT_TRUE(level->PlayerShoots(4.5f, 1));
    ASSERT_TRUE(world.RunUntil([&] { return level->wallet()->Money() > 0; }, 10));
    // The reward is 20 plus 10 per level number, here 70.
    EXPECT_EQ(level->wallet()->Money(), 20 + 10 * 5);
    ASSERT_NE(LastNotification(), nullptr);
    EXPECT_EQ(LastNotification()->event, "level_completed");
    EXPECT_EQ(LastNotification()->level, 5);
    EXPECT_EQ(LastNotification()->levelType, engine::Publisher::LevelType::Regular);
    EXPECT_FALSE(LastNotification()->hasCallback);
    EXPECT_EQ(LastNotification()->custom, "");
    EXPECT_TRUE(level->level()->EnemyDied());
    EXPECT_FALSE(UIManager::Get<WinWindow>()->gameObject().activeSelf())
        << "the money comes before the window";
    // The order is payment and notification, then the camera back at the player's side and the
    // winning pose, and finally the window. The enemy gets no turn.
    ASSERT_TRUE(world.RunUntil([&] { return StateOf(level->player()->Archer()) == "Win"; }, 5));
    EXPECT_FLOAT_EQ(level->cameraPoint()->position().x, -8);
    EXPECT_EQ(record.TimeOf("enemy turn"), -1);
    EXPECT_TRUE(world.RunUntil([&] { return UIManager::Get<WinWindow>()->gameObject().activeSelf(); }, 3));
    EXPECT_FALSE(UIManager::Get<LoseWindow>()->gameObject().activeSelf());
}

TEST_F(TurnLoopFixture, ALossPaysTheConsolationAndTheEnemyCelebrates) {
    DuelLevelOptions options = Options();
    options.tutorialFinished = false;
    // One health point, a certain hit and no forced misses together make the enemy's first shot
    // end the duel.
    options.playerHP = 1;
    options.enemySuccessPercent = 1;
    options.enemyForceFailShootTurns = 0;
    Build(options);
    ASSERT_TRUE(level->PlayerShoots(10, 0.5f));
    ASSERT_TRUE(world.RunUntil([&] { return level->wallet()->Money() > 0; }, 20));
    EXPECT_EQ(level->wallet()->Money(), 2);
    EXPECT_EQ(LastNotification()->event, "level_failed");
    // The unfinished tutorial changes the reported level type; the win test, which leaves that
    // option alone, reports a regular level.
    EXPECT_EQ(LastNotification()->levelType, engine::Publisher::LevelType::Tutorial);
    EXPECT_TRUE(level->level()->PlayerDied());
    ASSERT_TRUE(world.RunUntil([&] { return StateOf(level->enemy()->Archer()) == "Win"; }, 5));
    EXPECT_FLOAT_EQ(level->cameraPoint()->position().x, 8);
    EXPECT_TRUE(world.RunUntil([&] { return UIManager::Get<LoseWindow>()->gameObject().activeSelf(); }, 3));
}

TEST_F(TurnLoopFixture, WhenBothDieTheLevelIsLost) {
    Build(Options());
    level->player()->eventOnShoot.Subscribe([&](Arrow*) {
        // Both die inside the same shot callback, the enemy first. The loss still takes
        // precedence: 2 coins are paid, where a win pays at least 20, and the failure is reported.
        level->enemy()->Health()->Damage(100, nullptr);
        level->player()->Health()->Damage(100, nullptr);
    });
    ASSERT_TRUE(level->PlayerShoots(10, 0.5f));
    ASSERT_TRUE(world.RunUntil([&] { return level->wallet()->Money() > 0; }, 10));
    EXPECT_EQ(level->wallet()->Money(), 2);
    EXPECT_EQ(LastNotification()->event, "level_failed");
    EXPECT_EQ(record.TimeOf("enemy turn"), -1);
}

TEST_F(TurnLoopFixture, AnEnemyPoisonedToDeathAtItsTurnStartStillGetsThePauseThenTheWin) {
    DuelLevelOptions options = Options();
    // Level 1 gives the enemy a single point, so one dose of poison at its turn start kills it
    // before it can shoot.
    options.visualLevelIndex = 1;
    Build(options);
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(level->enemy()->Health()->_maxHP, 1);
    level->enemy()->EffectsHandler()->AddEffect(ArrowEffect::Poison, 1);
    ASSERT_TRUE(level->PlayerShoots(10, 0.5f));
    ASSERT_TRUE(world.RunUntil([&] { return level->wallet()->Money() > 0; }, 20));
    EXPECT_EQ(level->wallet()->Money(), 20 + 10);
    EXPECT_EQ(record.TimeOf("enemy shot"), -1);
    // The pause and the pan back to the player ran before the win's notification.
    EXPECT_GE(world.runtime.clock().time - record.TimeOf("enemy died"), 0.5 + 1.5);
}

TEST(EnemySetUp, HealthFollowsTheLevelNumber) {
    struct Case {
        std::int32_t level;
        float hp;
    };
    // The level number becomes the health, but never less than 1: levels 0 and -3 both give 1.
    // Each case gets a world of its own, so no state carries over.
    for (Case c : {Case{1, 1}, Case{7, 7}, Case{0, 1}, Case{-3, 1}}) {
        testing_support::TestWorld world;
        DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        options.visualLevelIndex = c.level;
        DuelTestLevel level(world, options);
        int changes = 0;
        // Subscribed before the test runs any frame, to show that the enemy's health is set
        // without raising a change event.
        level.enemy()->Health()->eventOnHPChanged.Subscribe([&] { ++changes; });
        world.RunFrames(2);
        EXPECT_FLOAT_EQ(level.enemy()->Health()->_maxHP, c.hp) << c.level;
        EXPECT_FLOAT_EQ(level.enemy()->Health()->_currHP, c.hp) << c.level;
        EXPECT_EQ(changes, 0) << "set quietly";
    }
}

TEST(EnemySetUp, NeverWearsThePlayersSkin) {
    std::set<ArcherSkin> seen;
    // The seed varies the enemy's random choice of skin. Twenty runs must never produce the
    // player's skin, and must yield at least three different ones, which rules out a fixed choice.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        testing_support::TestWorld world(seed);
        DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        options.selectedArcherSkin = ArcherSkin::Cat;
        DuelTestLevel level(world, options);
        world.RunFrames(3);
        // Fatal on purpose: if the player were not wearing the chosen skin, the comparison below
        // would prove nothing.
        ASSERT_EQ(level.player()->Archer()->SkinManager()->ActualArcherSkin(), ArcherSkin::Cat);
        ArcherSkin worn = level.enemy()->Archer()->SkinManager()->ActualArcherSkin();
        EXPECT_NE(worn, ArcherSkin::Cat);
        seen.insert(worn);
    }
    EXPECT_GE(seen.size(), 3u);
}

TEST(Calibration, RunsFastUntilTheFirstMissAfterTheHitsAndLogsTheRange) {
    testing_support::TestWorld world;
    DuelLevelOptions options;
    // The hit range is left unset here, and the level calibrates instead of playing a duel.
    options.enemyAngleRange = {0, 40};
    DuelTestLevel level(world, options);
    int playerTurns = 0;
    level.player()->eventOnStartTurn.Subscribe([&] { ++playerTurns; });
    ASSERT_TRUE(world.RunUntil([&] { return world.log.Contains("Enemy hit player with angles"); }, 400));
    EXPECT_TRUE(world.log.Contains("Start calibrate enemy"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 5);
    // The player gets a huge amount of health so that repeated hits cannot end the sweep by
    // killing the target.
    EXPECT_GT(level.player()->Health()->_currHP, 90000);
    EXPECT_EQ(playerTurns, 0);
    EXPECT_FALSE(level.level()->GameInProcess());
    engine::Vector2 range = level.level()->CalibrationResult();
    // The text is built with the same number formatting as the log, so it must match the stored
    // result digit for digit.
    EXPECT_TRUE(world.log.Contains("Enemy hit player with angles " +
                                   engine::NumberText::FormatFloat(range.x) + " - " +
                                   engine::NumberText::FormatFloat(range.y)));
    EXPECT_GT(range.x, 0);
    EXPECT_GT(range.y, range.x);
    // The sweep could go on to 40 degrees. An upper end below 20 shows that it stopped at the
    // first miss after the hits.
    EXPECT_LT(range.y, 20);
}

TEST(Calibration, EndsWithItsLogLineWhenTheSweepRunsOutOfAngles) {
    testing_support::TestWorld world;
    DuelLevelOptions options;
    // The range ends while shots still hit, so no miss comes to stop the sweep. The last angle, 3,
    // has to become the upper end and the result must still be logged.
    options.enemyAngleRange = {0, 3};
    DuelTestLevel level(world, options);
    ASSERT_TRUE(world.RunUntil([&] { return world.log.Contains("Enemy hit player with angles"); }, 100));
    engine::Vector2 range = level.level()->CalibrationResult();
    EXPECT_FLOAT_EQ(range.y, 3);
    EXPECT_TRUE(world.log.Contains(" - 3"));
}

TEST(Calibration, DeactivatesLiveObstaclesAndSkipsDestroyedOnes) {
    {
        // This world ends with its scope, but the static list of obstacles keeps the entry.
        // Calibration in the next world then meets a destroyed obstacle beside a live one.
        testing_support::TestWorld earlier;
        engine::GameObject* gone = engine::GameObject::Create("Gone");
        gone->AddComponent<MoveableObstacle>();
    }
    testing_support::TestWorld world;
    DuelLevelOptions options;
    options.enemyAngleRange = {0, 1};
    options.obstaclePoints = {{0, 4, 0}, {2, 4, 0}};
    DuelTestLevel level(world, options);
    ASSERT_TRUE(world.RunUntil([&] { return world.log.Contains("Start calibrate enemy"); }, 5));
    EXPECT_FALSE(level.obstacle()->gameObject().activeSelf());
    // At least two entries prove that the dead one was still listed when calibration went through
    // the obstacles.
    EXPECT_GE(MoveableObstacle::instances.size(), 2u);
    ASSERT_TRUE(world.RunUntil([&] { return world.log.Contains("Enemy hit player with angles"); }, 100));
}

}  // namespace
