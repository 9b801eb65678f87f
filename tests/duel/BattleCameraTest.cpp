/*
 * Plays through parts of a duel and checks which camera has priority, how far back it sits and how
 * the point it follows moves. Each test builds its own level from Options, changing values before
 * Build, and then acts through touch events or the level's helpers. The player camera films the
 * draw, the arrow camera takes over at the release and keeps the enemy's turn, and the player
 * camera returns with the next player turn. Both cameras share one follow offset while the draw
 * power changes it.
 */
#include <gtest/gtest.h>

#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/DuelTestLevel.h"
#include "duel/EnemyController.h"
#include "duel/LevelController.h"
#include "duel/PlayerController.h"
#include "platform/camera/FollowOffsetBody.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/EventSystem.h"

using duel_testing::DuelLevelOptions;
using duel_testing::DuelTestLevel;
using engine::Vector2;

namespace {

struct CameraFixture : ::testing::Test {
    testing_support::TestWorld world;
    std::unique_ptr<DuelTestLevel> level;

    // There is no SetUp that calls this: a test must build the level itself before it uses any
    // other helper.
    void Build(DuelLevelOptions options) { level = std::make_unique<DuelTestLevel>(world, options); }
    static DuelLevelOptions Options() {
        DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        options.enemyAngleRange = {20, 40};
        options.enemySuccessPercent = 0;
        return options;
    }
    float PlayerDepth() { return level->playerCamera()->followOffsetBody()->followOffset.z; }
    engine::Vector3 ArrowOffset() { return level->arrowCamera()->followOffsetBody()->followOffset; }
};

TEST_F(CameraFixture, DrawPowerPullsThePlayerCameraBackAndTheArrowCameraKeepsTheSameOffset) {
    Build(Options());
    ASSERT_TRUE(level->WaitForPlayerControl());
    auto& events = engine::EventSystem::Get();
    events.PointerDown(DuelTestLevel::kTouchStart);
    world.RunFrames(1);
    struct Case {
        float power, depth;
    };
    // The depth is -16 - 4 * power, so 0.5 gives -18. The last case lowers the power again, which
    // shows that the camera also comes forward.
    for (Case c : {Case{0.5f, -18}, Case{1, -20}, Case{0.25f, -17}}) {
        // A drag of 50 is full power, so the offset is 50 times the power wanted.
        events.PointerMove(DuelTestLevel::kTouchStart + Vector2(50 * c.power, 0));
        world.RunFrames(3);
        EXPECT_NEAR(PlayerDepth(), c.depth, 1e-4) << c.power;
        EXPECT_EQ(ArrowOffset(), level->playerCamera()->followOffsetBody()->followOffset);
    }
    events.PointerMove(DuelTestLevel::kTouchStart + Vector2(50, 0));
    // The result is not asserted here; an archer that missed Aim would be noticed when the arrow
    // camera fails to take priority after the release.
    world.RunUntil([&] { return level->player()->Archer()->State() == ArcherState::Aim; }, 2);
    world.RunFrames(2);
    EXPECT_NEAR(PlayerDepth(), -20, 1e-4);
    events.PointerUp(DuelTestLevel::kTouchStart + Vector2(50, 0));
    ASSERT_TRUE(world.RunUntil([&] { return level->arrowCamera()->priority() == 1; }, 1));
    EXPECT_EQ(level->playerCamera()->priority(), 0);
    // Back to the resting depth over half a second, evenly.
    world.RunFor(0.25f);
    // Going from -20 to -16 in 0.5 s is 8 units a second, so after 0.25 s the depth is about -18.
    // The tolerance of 0.2 allows for 0.025 s of frame timing.
    EXPECT_NEAR(PlayerDepth(), -18, 0.2f);
    world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(PlayerDepth(), -16);
    EXPECT_FLOAT_EQ(ArrowOffset().z, -16);
}

TEST_F(CameraFixture, APanRunsAtItsSpeedPastTheTargetByTheMarginThenSnapsOntoIt) {
    DuelLevelOptions options = Options();
    options.archerDistance = 10;
    options.cameraSpeed = 5;
    Build(options);
    engine::Transform* point = level->cameraPoint();
    // The introduction's first pan starts after the player's one-second greeting.
    ASSERT_TRUE(world.RunUntil([&] { return point->position().x > -5; }, 2));
    double begin = world.runtime.clock().fixedTime;
    // Exact equality works only because the pan ends by setting the point onto the target; moving
    // past it in steps would hardly ever hit 5 exactly.
    ASSERT_TRUE(world.RunUntil([&] { return point->position().x == 5; }, 4));
    // 10.3 units, not 10: it runs on to the target plus the margin.
    EXPECT_NEAR(world.runtime.clock().fixedTime - begin, 10.3 / 5, 0.03);
    EXPECT_FLOAT_EQ(point->position().y, 2) << "the introduction's pans keep the height";
}

TEST_F(CameraFixture, TheArrowFollowChasesTheArrowThenSticksToItWithTheHeightTowardsTheEnemy) {
    DuelLevelOptions options = Options();
    // Raises the enemy, so that the point has to climb on its way and the height check has
    // something to measure.
    options.enemyHeight = 4;
    Build(options);
    Arrow* arrow = nullptr;
    level->player()->eventOnShoot.Subscribe([&](Arrow* a) { arrow = a; });
    ASSERT_TRUE(level->PlayerShoots(25, 0.7f));
    ASSERT_TRUE(world.RunUntil([&] { return arrow != nullptr; }, 1));
    engine::Transform* point = level->cameraPoint();
    engine::Vector3 start = point->position();
    EXPECT_EQ(level->arrowCamera()->lookAt.get(), &arrow->transform());
    for (int i = 0; i < 20; ++i) {
        world.RunFrames(3);
        engine::Vector3 p = point->position();
        // The share of the way to the enemy at x = 8, capped at 1 beyond it. From -8, a point at x
        // = 0 has covered 8 / 16 = 0.5 and must be halfway between its starting height and 4.
        float fraction = std::min(std::fabs(p.x - start.x) / (8 - start.x), 1.0f);
        EXPECT_NEAR(p.y, start.y + fraction * (4 - start.y), 0.02f);
    }
    ASSERT_TRUE(world.RunUntil([&] { return arrow->IsAttached(); }, 5));
    ASSERT_TRUE(world.RunUntil([&] { return point->position().x == arrow->transform().position().x; }, 5));
    world.RunFor(0.2f);
    // Checked again after a pause: having caught the arrow, the point must stay on it and not
    // drift past.
    EXPECT_FLOAT_EQ(point->position().x, arrow->transform().position().x);
}

TEST_F(CameraFixture, TheArrowCameraFilmsTheEnemysTurnAndThePlayerCameraTheNextPlayerTurn) {
    Build(Options());
    ASSERT_TRUE(level->WaitForPlayerControl());
    EXPECT_EQ(level->playerCamera()->priority(), 1);
    ASSERT_TRUE(level->PlayerShoots(10, 0.5f));
    bool enemyTurn = false;
    level->enemy()->eventOnStartTurn.Subscribe([&] {
        enemyTurn = true;
        EXPECT_EQ(level->arrowCamera()->priority(), 1);
        // During the shot this camera looks at the arrow itself; by the time the enemy's turn
        // starts it must look at the camera point instead.
        EXPECT_EQ(level->arrowCamera()->lookAt.get(), level->cameraPoint());
    });
    ASSERT_TRUE(level->WaitForPlayerControl(20));
    // The checks above sit in a handler and would pass unnoticed if it never ran, so the flag
    // proves that the enemy's turn took place.
    EXPECT_TRUE(enemyTurn);
    EXPECT_EQ(level->playerCamera()->priority(), 1);
    EXPECT_EQ(level->arrowCamera()->priority(), 0);
}

}  // namespace
