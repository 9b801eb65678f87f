/*
 * Drives ParticleEffect with fixed time steps and checks how particles are born, move, fade, die
 * and replay. MakeEffect builds an effect and plays it at once, usually from settings that Burst
 * strips of spread and variation, so that expected positions and counts can be worked out by hand.
 * The tests then advance it through Simulate, except for the preset test, which lets the world run
 * the effects. Each test makes its TestWorld before any object.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/ParticleEffect.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Seed and settings must be in place before Play, which starts over and emits the burst at once:
// tests count particles before any Simulate call. The object stands away from the origin so that a
// particle born in the wrong space is noticed.
ParticleEffect* MakeEffect(ParticleSettings settings, std::uint32_t seed = 7) {
    auto* object = GameObject::Create("effect");
    object->transform().SetPosition({1, 2, 3});
    auto* effect = object->AddComponent<ParticleEffect>();
    effect->seed = seed;
    effect->settings = settings;
    effect->Play();
    return effect;
}

ParticleSettings Burst(int count) {
    ParticleSettings s;
    s.burstCount = count;
    s.rate = 0;
    s.lifetime = 1;
    s.variation = 0;
    s.startSpeed = 2;
    s.spreadAngle = 0;
    s.gravity = {0, -10, 0};
    return s;
}

}  // namespace

TEST(ParticleEffect, BurstSpawnsAtTheEffectAndFallsUnderGravity) {
    TestWorld world;
    ParticleEffect* effect = MakeEffect(Burst(12));
    ASSERT_EQ(effect->particles().size(), 12u);
    for (const Particle& p : effect->particles())
        EXPECT_NEAR(glm::length(p.position - Vector3(1, 2, 3)), 0, 1e-5f);
    // Straight up at 2 m/s with 10 m/s^2 down: rising, then falling back below the start.
    for (int i = 0; i < 10; ++i)
        effect->Simulate(0.02f);
    // Ten steps make 0.2 s, so the speed is 2 - 10 * 0.2 = 0, the top of the flight. The exact
    // height there is 2 + 0.4 - 0.2 = 2.2; the bound of 2.15 leaves room for the error of
    // stepping.
    const Particle& p = effect->particles()[0];
    EXPECT_NEAR(p.velocity.y, 0.0f, 1e-4f);
    EXPECT_GT(p.position.y, 2.15f);
    for (int i = 0; i < 30; ++i)
        effect->Simulate(0.02f);
    // At 0.8 s the particles are still within their lifetime of 1, so index 0 exists. The speed is
    // by now near 2 - 8 = -6.
    EXPECT_LT(effect->particles()[0].velocity.y, -3.9f);
    EXPECT_LT(effect->particles()[0].position.y, 2.0f);
    EXPECT_NEAR(effect->particles()[0].position.x, 1, 1e-4f) << "no sideways drift without spread";
}

TEST(ParticleEffect, ParticlesFadeAndDieAfterTheirLifetime) {
    TestWorld world;
    ParticleSettings s = Burst(5);
    s.startSize = 1;
    s.endSize = 0;
    s.startColor = {1, 0, 0, 1};
    s.endColor = {0, 0, 1, 0};
    ParticleEffect* effect = MakeEffect(s);
    effect->Simulate(0.5f);
    ASSERT_EQ(effect->particles().size(), 5u);
    const Particle& p = effect->particles()[0];
    EXPECT_NEAR(effect->SizeOf(p), 0.5f, 1e-4f);
    EXPECT_NEAR(effect->ColorOf(p).a, 0.5f, 1e-4f);
    EXPECT_NEAR(effect->ColorOf(p).b, 0.5f, 1e-4f);
    // The age goes from 0.5 to 0.99, just short of the lifetime of 1, and the next step takes it
    // to 1.01.
    effect->Simulate(0.49f);
    EXPECT_EQ(effect->particles().size(), 5u);
    effect->Simulate(0.02f);
    EXPECT_TRUE(effect->particles().empty());
    EXPECT_FALSE(effect->isPlaying()) << "a one-shot effect is over once its particles are";
}

TEST(ParticleEffect, EmitsAtItsRateUntilTheCycleEndsOrLoops) {
    TestWorld world;
    ParticleSettings s = Burst(0);
    s.rate = 50;
    s.duration = 1;
    s.lifetime = 10;
    ParticleEffect* once = MakeEffect(s);
    // These 1.5 s run past the duration of 1, so births stop at about 50. The lifetime of 10 keeps
    // every particle alive, which makes the live count equal to the births.
    for (int i = 0; i < 150; ++i)
        once->Simulate(0.01f);
    EXPECT_NEAR(static_cast<int>(once->particles().size()), 50, 1);
    EXPECT_FALSE(once->isEmitting());

    s.looping = true;
    s.burstCount = 3;
    ParticleEffect* looping = MakeEffect(s);
    looping->Simulate(2.5f);  // one long step emits what short ones would: 3 bursts and 2.5 s of rate
    // Cycles begin at 0, 1 and 2 s, hence three bursts of 3, plus 50 * 2.5 = 125 from the rate.
    EXPECT_NEAR(static_cast<int>(looping->particles().size()), 3 * 3 + 125, 1);
    EXPECT_TRUE(looping->isEmitting());
    looping->Stop();
    looping->Simulate(0.1f);
    EXPECT_FALSE(looping->isEmitting());
    EXPECT_FALSE(looping->particles().empty()) << "stopping lets live particles finish";
    looping->Stop(true);
    EXPECT_TRUE(looping->particles().empty());
}

TEST(ParticleEffect, SameSeedReplaysTheSameParticles) {
    TestWorld world;
    ParticleSettings s = ParticleEffect::Preset(ParticleKind::Explosion);
    ParticleEffect* a = MakeEffect(s, 42);
    ParticleEffect* b = MakeEffect(s, 42);
    ParticleEffect* c = MakeEffect(s, 43);
    for (int i = 0; i < 10; ++i) {
        a->Simulate(0.016f);
        b->Simulate(0.016f);
        c->Simulate(0.016f);
    }
    ASSERT_EQ(a->particles().size(), b->particles().size());
    bool same = true, differs = false;
    for (std::size_t i = 0; i < a->particles().size(); ++i) {
        // Compared without a tolerance: equal seeds and equal steps must give bit-identical
        // positions.
        same &= a->particles()[i].position == b->particles()[i].position;
        differs |= a->particles()[i].position != c->particles()[i].position;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    a->Play();
    EXPECT_EQ(a->particles().size(), static_cast<std::size_t>(s.burstCount)) << "Play starts over";
}

TEST(ParticleEffect, LocalSpaceParticlesFollowTheirObject) {
    TestWorld world;
    ParticleSettings s = Burst(1);
    // Without gravity or speed, only moving the object can shift a particle.
    s.gravity = {0, 0, 0};
    s.startSpeed = 0;
    s.simulateInWorldSpace = false;
    ParticleEffect* follows = MakeEffect(s);
    s.simulateInWorldSpace = true;
    ParticleEffect* stays = MakeEffect(s);
    follows->transform().SetPosition({5, 0, 0});
    stays->transform().SetPosition({5, 0, 0});
    follows->Simulate(0.1f);
    stays->Simulate(0.1f);
    EXPECT_NEAR(glm::length(follows->WorldPosition(follows->particles()[0]) - Vector3(5, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(stays->WorldPosition(stays->particles()[0]) - Vector3(1, 2, 3)), 0, 1e-5f);
}

TEST(ParticleEffect, EveryPresetShowsParticlesAndOneShotsEnd) {
    TestWorld world;
    const ParticleKind kinds[] = {ParticleKind::Explosion, ParticleKind::PoisonCloud,   ParticleKind::Blood,
                                  ParticleKind::StunStars, ParticleKind::Vines,         ParticleKind::Ice,
                                  ParticleKind::Fire,      ParticleKind::ElectricSparks};
    for (ParticleKind kind : kinds) {
        auto* effect = GameObject::Create("preset")->AddComponent<ParticleEffect>(kind);
        ASSERT_TRUE(effect->isEmitting()) << "plays on awake, kind " << static_cast<int>(kind);
        world.RunFor(0.2f);
        EXPECT_GT(effect->particles().size(), 0u) << "kind " << static_cast<int>(kind);
        for (const Particle& p : effect->particles()) {
            EXPECT_GT(effect->SizeOf(p), 0.0f);
            EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
        }
        world.RunFor(5);
        EXPECT_EQ(effect->isPlaying(), effect->settings.looping) << "kind " << static_cast<int>(kind);
        EXPECT_LE(effect->particles().size(), 256u);
        // Switched off so that a looping effect does not run on beside the next kind.
        effect->gameObject().SetActive(false);
    }
}
