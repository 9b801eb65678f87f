/*
 * Plays whole duels on the test level and checks who won, what was paid and what was reported.
 * PlayDuel builds a new world and level on each call, drives the player by joystick drags while
 * the enemy's controller answers, and gathers the outcome in a DuelResult. One seed feeds both the
 * world and the player's aim, so a duel can be repeated exactly, and the last test relies on that.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/DuelTestLevel.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/LevelController.h"
#include "duel/PlayerController.h"
#include "foundation/UIManager.h"
#include "platform/publisher/Publisher.h"
#include "progression/ResourceManager.h"
#include "ui/LoseWindow.h"
#include "ui/WinWindow.h"

using duel_testing::DuelLevelOptions;
using duel_testing::DuelTestLevel;

namespace {

struct DuelResult {
    bool playerWon = false;
    std::int32_t money = 0;
    std::vector<std::string> notifications;
    std::vector<std::string> shots;
    bool windowShown = false;
};

// A whole duel on the real level: the player aims through pointer events on the joystick with angles
// from its own seeded generator, the enemy through its controller, until one of them dies.
DuelResult PlayDuel(std::uint32_t seed) {
    testing_support::TestWorld world(seed);
    DuelLevelOptions options;
    options.enemyHitRange = {1.5f, 7.5f};
    options.enemyAngleRange = {0, 30};
    options.enemyPowerRange = {0.5f, 1};
    // Three hits kill either side.
    options.playerHP = static_cast<float>(3 * duel_testing::ShippedDamage(ArrowType::Base));
    // The stored level number carries the enemy's side of that rule, and it comes back in the
    // reward and in the reported level that the tests compare.
    options.visualLevelIndex = 3 * duel_testing::ShippedDamage(ArrowType::Base);
    DuelTestLevel level(world, options);
    DuelResult result;
    auto shotOf = [&](const char* side) {
        // The side is captured by value because the handler runs long after shotOf has returned,
        // while the result lives until the end of PlayDuel.
        return [&result, side](Arrow* arrow) {
            // A shot is recorded when its arrow is grounded, not when it is released, so the list
            // follows the order of landing.
            arrow->eventOnGrounded.Subscribe([&result, side](Arrow* a) {
                auto p = a->transform().position();
                result.shots.push_back(std::string(side) + " " + std::to_string(p.x) + "," +
                                       std::to_string(p.y));
            });
        };
    };
    level.player()->eventOnShoot.Subscribe(shotOf("player"));
    level.enemy()->eventOnShoot.Subscribe(shotOf("enemy"));
    std::mt19937 aim(seed);
    std::uniform_real_distribution<float> angles(0, 12);
    LevelController* referee = level.level();
    // The limit of 40 turns ends a duel that nobody wins, and the check after the loop then fails.
    for (int turn = 0; turn < 40 && !referee->PlayerDied() && !referee->EnemyDied(); ++turn) {
        // False means that a death or the timeout came before the player regained control, so no
        // further shot is possible.
        if (!level.PlayerShoots(angles(aim), 1)) break;
    }
    // PlayerShoots returns at the release, so the last arrows, a death and the result window still
    // need time to play out.
    world.RunFor(6);
    // If both archers died, this counts as a loss.
    result.playerWon = referee->EnemyDied() && !referee->PlayerDied();
    EXPECT_TRUE(referee->EnemyDied() || referee->PlayerDied())
        << "the duel ended in " << result.shots.size() << " shots";
    result.money = level.wallet()->Money();
    for (const auto& n : engine::Publisher::Notifications())
        result.notifications.push_back(n.event + " " + std::to_string(n.level));
    result.windowShown = result.playerWon ? UIManager::Get<WinWindow>()->gameObject().activeSelf()
                                          : UIManager::Get<LoseWindow>()->gameObject().activeSelf();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(world.log.errors.empty()) << world.log.errors.front();
    return result;
}

TEST(DuelPlaythrough, BothSidesPlayToADeathAndTheResultIsPaidAndReported) {
    bool sawWin = false, sawLoss = false;
    const int number = 3 * duel_testing::ShippedDamage(ArrowType::Base);
    for (std::uint32_t seed : {7u, 11u, 23u, 42u}) {
        DuelResult result = PlayDuel(seed);
        ASSERT_FALSE(result.shots.empty());
        EXPECT_TRUE(result.windowShown) << seed;
        if (result.playerWon) {
            sawWin = true;
            // The 20 is the fixed reward set by the test level, and each level number adds 10:
            // with a base damage of 1, number would be 3 and the win would pay 50.
            EXPECT_EQ(result.money, 20 + 10 * number) << seed;
            EXPECT_EQ(result.notifications.back(), "level_completed " + std::to_string(number)) << seed;
        } else {
            sawLoss = true;
            EXPECT_EQ(result.money, 2) << seed;
            EXPECT_EQ(result.notifications.back(), "level_failed " + std::to_string(number)) << seed;
        }
        // Searching backwards from position 0 matches only at the start of the text, so this
        // counts notifications that begin with the prefix. Exactly one means the ending was
        // reported once.
        EXPECT_EQ(std::count_if(result.notifications.begin(), result.notifications.end(),
                                [](const std::string& n) { return n.rfind("level_", 0) == 0; }),
                  1)
            << seed;
    }
    // The seeds are picked so that both endings are played.
    EXPECT_TRUE(sawWin);
    EXPECT_TRUE(sawLoss);
}

TEST(DuelPlaythrough, TheSameSeedPlaysTheSameDuel) {
    DuelResult first = PlayDuel(5);
    DuelResult second = PlayDuel(5);
    // Each entry holds the side and the landing point, so the number, the order and the places of
    // the shots must all agree.
    EXPECT_EQ(first.shots, second.shots);
    EXPECT_EQ(first.playerWon, second.playerWon);
}

}  // namespace
