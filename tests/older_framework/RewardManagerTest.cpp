/*
 * Checks how the win and lose rewards follow from a base amount, an upgrade stage and a lose
 * multiplier, with fractions dropped at each step.
 */
#include "older_framework/RewardManager.h"

#include <gtest/gtest.h>

#include "OlderWorld.h"

namespace {

using older_test::OlderWorld;

TEST(OlderRewardManager, ComputesRewardsInSinglePrecisionAndTruncates) {
    struct Case {
        int base;
        int stage;
        float loseMultiplier;
        int win;
        int lose;
    };
    // The bonus, a tenth of the base per stage, is cut to a whole number before it is added, and
    // the lose reward is cut from the finished win reward. For 15 at stage 1: 15 + 1 = 16, then
    // 0.5 x 16 = 8.
    const Case cases[] = {
        {100, 0, 0.5f, 100, 50}, {100, 3, 0.5f, 130, 65}, {15, 1, 0.5f, 16, 8},  // 1.5 of bonus counts as 1
        {15, 3, 0.3f, 19, 5},  // 4.5 -> 4; 0.3 x 19 = 5.7 -> 5
        {7, 0, 0.0f, 7, 0},      {0, 5, 1.0f, 0, 0},
    };
    OlderWorld world;
    auto* rewards = engine::GameObject::Create("Rewards")->AddComponent<Orvane::RewardManager>();
    for (const Case& c : cases) {
        rewards->_baseReward = c.base;
        rewards->UpgradeChange(c.stage);
        rewards->_loseMultyplier = c.loseMultiplier;
        EXPECT_EQ(rewards->BaseReward(), c.win) << "base " << c.base << " stage " << c.stage;
        EXPECT_EQ(rewards->LoseReward(), c.lose) << "base " << c.base << " stage " << c.stage;
    }
}

TEST(OlderRewardManager, EachUpgradeStageAddsATenthOfTheBase) {
    OlderWorld world;
    auto* rewards = engine::GameObject::Create("Rewards")->AddComponent<Orvane::RewardManager>();
    rewards->_baseReward = 100;
    // Each call raises the stage by one, whereas UpgradeChange sets it outright.
    rewards->AddUpgradeStage();
    rewards->AddUpgradeStage();
    EXPECT_EQ(rewards->_upgradeStage, 2);
    EXPECT_EQ(rewards->BaseReward(), 120);
}

}  // namespace
