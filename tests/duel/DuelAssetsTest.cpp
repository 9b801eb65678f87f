#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/prefabs/DuelAssets.h"
#include "platform/animation/AnimationClip.h"
#include "support/TestWorld.h"

namespace {

TEST(DuelAssets, TheArcherControllerHasEveryParameterAndTheShotEvents) {
    testing_support::TestWorld world;
    auto assets = content::DuelAssets::Load(testing_support::SourceDir() / "assets");
    ASSERT_TRUE(assets.Complete());
    for (const char* trigger :
         {"Hello", "Win", "OnHit", "Poison", "Stunned", "IceStunned", "StopIceStunned", "Died"}) {
        int index = assets.archerController->FindParameter(trigger);
        ASSERT_GE(index, 0) << trigger;
        EXPECT_EQ(assets.archerController->parameters[index].type,
                  engine::AnimatorController::ParameterType::Trigger);
    }
    for (const char* flag : {"StartAim", "StartShoot"}) {
        int index = assets.archerController->FindParameter(flag);
        ASSERT_GE(index, 0) << flag;
        EXPECT_EQ(assets.archerController->parameters[index].type,
                  engine::AnimatorController::ParameterType::Bool);
    }
    EXPECT_TRUE(assets.archerController->layers[0].ikPass);
    std::set<std::string> events;
    for (const auto& state : assets.archerController->layers[0].states)
        for (const auto& event : state.clip->events) {
            EXPECT_EQ(event.functionName, "InvokeEvent");
            events.insert(event.stringParameter);
        }
    EXPECT_EQ(events, (std::set<std::string>{"TouchBowstring", "EndArrowTensioning", "EndRecoil"}));
    EXPECT_GE(assets.obstacleController->FindParameter("Died"), 0);
    EXPECT_TRUE(world.log.errors.empty());
}

}  // namespace
