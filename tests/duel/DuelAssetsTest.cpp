/*
 * Loads the duel's assets from the source tree and checks the names, types and clip events in the
 * archer's animator controller, then plays the explosion prefabs and judges them by their live
 * particles. Parameters are looked up by name and then read by the index found. Each explosion
 * gets a world of its own, so no particles carry over from one case to the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/prefabs/DuelAssets.h"
#include "content/prefabs/EffectPrefabs.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleEffect.h"
#include "support/TestWorld.h"

namespace {

TEST(DuelAssets, TheArcherControllerHasEveryParameterAndTheShotEvents) {
    testing_support::TestWorld world;
    auto assets = content::DuelAssets::Load(testing_support::SourceDir() / "assets");
    // Stops the test here, because the lines below dereference the loaded controllers.
    ASSERT_TRUE(assets.Complete());
    for (const char* trigger :
         {"Hello", "Win", "OnHit", "Poison", "Stunned", "IceStunned", "StopIceStunned", "Died"}) {
        int index = assets.archerController->FindParameter(trigger);
        // A negative index means the name was not found, so this must stop the test before the
        // index is used.
        ASSERT_GE(index, 0) << trigger;
        EXPECT_EQ(assets.archerController->parameters[index].type,
                  engine::AnimatorController::ParameterType::Trigger);
    }
    for (const char* flag : {"StartAim", "StartShoot"}) {
        int index = assets.archerController->FindParameter(flag);
        ASSERT_GE(index, 0) << flag;
        // The type is checked as well as the name, since a trigger called the same would pass the
        // lookup.
        EXPECT_EQ(assets.archerController->parameters[index].type,
                  engine::AnimatorController::ParameterType::Bool);
    }
    EXPECT_TRUE(assets.archerController->layers[0].ikPass);
    // A set merges an event that several clips share, and comparing whole sets catches a missing
    // name as well as an extra one.
    std::set<std::string> events;
    for (const auto& state : assets.archerController->layers[0].states)
        for (const auto& event : state.clip->events) {
            // The events share one function name and differ in their string parameter, which is
            // therefore what gets collected.
            EXPECT_EQ(event.functionName, "InvokeEvent");
            events.insert(event.stringParameter);
        }
    EXPECT_EQ(events, (std::set<std::string>{"TouchBowstring", "EndArrowTensioning", "EndRecoil"}));
    EXPECT_GE(assets.obstacleController->FindParameter("Died"), 0);
    EXPECT_TRUE(world.log.errors.empty());
}

// An explosion reads by its kind: right away a burst of particles, mostly red for fire, green for
// poison and blue for electricity.
TEST(EffectLooks, EachExplosionBurstsParticlesOfItsOwnColour) {
    struct Case {
        ArrowEffect effect;
        int dominant;  // 0 red, 1 green, 2 blue
    };
    for (Case c : {Case{ArrowEffect::BigExplosion, 0}, Case{ArrowEffect::PoisonExplosion, 1},
                   Case{ArrowEffect::ElectroExplosion, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        testing_support::TestWorld world;
        engine::GameObject* vfx = engine::Instantiate(content::EffectVfxPrefab(c.effect));
        ASSERT_NE(vfx, nullptr);
        // A few frames let the effects emit before their particles are counted.
        world.RunFrames(3);
        engine::Color sum{0, 0, 0, 0};
        std::size_t count = 0;
        for (auto* effect : vfx->GetComponentsInChildren<engine::ParticleEffect>())
            for (const engine::Particle& particle : effect->particles()) {
                engine::Color colour = effect->ColorOf(particle);
                // Only the channels' order matters, so the sum is not divided by the count, and
                // alpha is left at 0.
                sum = {sum.r + colour.r, sum.g + colour.g, sum.b + colour.b, 0};
                ++count;
            }
        EXPECT_GE(count, 50u) << "a burst, not a trickle";
        float channels[3] = {sum.r, sum.g, sum.b};
        // The dominant channel is skipped against itself: for poison, green must exceed red and
        // blue, each strictly.
        for (int other = 0; other < 3; ++other)
            EXPECT_TRUE(other == c.dominant || channels[c.dominant] > channels[other]) << "channel " << other;
        // After three more seconds no effect under the prefab may still play, which rules out a
        // looping one.
        world.RunFor(3);
        for (auto* effect : vfx->GetComponentsInChildren<engine::ParticleEffect>())
            EXPECT_FALSE(effect->isPlaying()) << "a burst ends";
    }
}

}  // namespace
