/*
 * Builds a complete duel level and checks that it starts cleanly: both archers exist, the game is
 * in progress, the enemy has its default 3 health and no errors were logged.
 */
#include <gtest/gtest.h>

#include "duel/Archer.h"
#include "duel/DuelTestLevel.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/LevelController.h"
#include "duel/PlayerController.h"

namespace {

TEST(DuelTestLevelSmoke, BuildsBothArchersAndStartsTheIntroduction) {
    testing_support::TestWorld world;
    duel_testing::DuelLevelOptions options;
    options.enemyHitRange = {5, 9};
    duel_testing::DuelTestLevel level(world, options);
    world.RunFrames(3);
    ASSERT_NE(level.player(), nullptr);
    ASSERT_NE(level.enemy(), nullptr);
    ASSERT_NE(level.level(), nullptr);
    EXPECT_TRUE(level.level()->GameInProcess());
    EXPECT_FLOAT_EQ(level.enemy()->Health()->_maxHP, 3);
    // Each logged error becomes its own non-fatal failure, so all of them appear in one run.
    for (const auto& e : world.log.errors)
        ADD_FAILURE() << e;
}

}  // namespace
