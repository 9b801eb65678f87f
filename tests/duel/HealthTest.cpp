/*
 * Checks how damage, healing and death change a health component and which events follow, in which
 * order. The fixture gives a target 3 points and writes a label into one shared list from each
 * event, so a test compares the whole sequence at once. Tests that look only at later events clear
 * the list first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/Health.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace {

struct HealthFixture : ::testing::Test {
    // Declared before the world and so destroyed after it, which keeps the list alive for
    // callbacks during teardown.
    std::vector<std::string> calls;
    testing_support::TestWorld world;
    Health* health = nullptr;

    void SetUp() override {
        engine::GameObject* object = engine::GameObject::Create("Target");
        health = object->AddComponent<Health>();
        // The fields are written directly, before the subscriptions, so the list starts empty.
        health->_maxHP = 3;
        health->_currHP = 3;
        health->eventOnHPChanged.Subscribe([this] { calls.push_back("changed"); });
        health->_uEventOnHPChanged.Subscribe([this] { calls.push_back("uChanged"); });
        health->eventOnDied.Subscribe([this] { calls.push_back("died"); });
        health->eventOnDiedByKiller.Subscribe(
            [this](engine::Rigidbody*) { calls.push_back("diedByKiller"); });
        health->_uEventOnDied.Subscribe([this] { calls.push_back("uDied"); });
    }
};

TEST_F(HealthFixture, StartsFullOnCreation) {
    auto* fresh = engine::GameObject::Create("Fresh")->AddComponent<Health>();
    EXPECT_FLOAT_EQ(fresh->_currHP, fresh->_maxHP);
    EXPECT_FLOAT_EQ(fresh->HPPercent(), 1);
}

TEST_F(HealthFixture, OverkillStopsAtZeroAndDiesOnceAfterTheChange) {
    // 3 minus 5 is held at 0. With no killer given, the killer event is left out of the sequence.
    health->Damage(5, nullptr);
    EXPECT_FLOAT_EQ(health->_currHP, 0);
    EXPECT_TRUE(health->IsDead());
    EXPECT_EQ(calls, (std::vector<std::string>{"changed", "uChanged", "died", "uDied"}));
}

TEST_F(HealthFixture, IgnoresEveryDamageAfterDeath) {
    health->Damage(3, nullptr);
    calls.clear();
    health->Damage(1, nullptr);
    // Negative damage would heal a living target, but after death it changes nothing and raises
    // nothing.
    health->Damage(-10, nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(health->_currHP, 0);
}

TEST_F(HealthFixture, ZeroDamageStillReportsAChange) {
    health->Damage(0, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"changed", "uChanged"}));
    EXPECT_FALSE(health->IsDead());
}

TEST_F(HealthFixture, NegativeDamageHealsPastTheMaximum) {
    // Healing has no upper limit: 3 plus 99999 gives 100002, and the fraction becomes 100002 / 3 =
    // 33334.
    health->Damage(-99999, nullptr);
    EXPECT_FLOAT_EQ(health->_currHP, 100002);
    EXPECT_GT(health->HPPercent(), 30000);
}

TEST_F(HealthFixture, KillingBlowWithALiveBodyNamesItAfterTheDeath) {
    auto* body = engine::GameObject::Create("Arrow")->AddComponent<engine::Rigidbody>();
    engine::Rigidbody* seen = nullptr;
    health->eventOnDiedByKiller.Subscribe([&](engine::Rigidbody* killer) { seen = killer; });
    // Damage equal to the remaining 3 points is enough to kill. The killer event falls between the
    // two plain death events.
    health->Damage(3, body);
    EXPECT_EQ(calls, (std::vector<std::string>{"changed", "uChanged", "died", "diedByKiller", "uDied"}));
    EXPECT_EQ(seen, body);
}

TEST_F(HealthFixture, DestroyedKillerCountsAsNone) {
    auto* body = engine::GameObject::Create("Arrow")->AddComponent<engine::Rigidbody>();
    // This hit leaves 2 points. The final blow then names nobody, so the earlier, now destroyed
    // body must not be credited with the death.
    health->Damage(1, body);
    engine::DestroyImmediate(&body->gameObject());
    health->Damage(2, nullptr);
    EXPECT_EQ(calls.back(), "uDied");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "diedByKiller"), 0);
}

TEST_F(HealthFixture, SetMaxHPRefillsButADeadHealthStaysDead) {
    health->Damage(3, nullptr);
    calls.clear();
    // Death is a state of its own and not read from the points: they return to 7, yet the target
    // stays dead and no event is raised.
    health->SetMaxHP(7);
    EXPECT_FLOAT_EQ(health->_currHP, 7);
    EXPECT_FLOAT_EQ(health->_maxHP, 7);
    EXPECT_TRUE(health->IsDead());
    EXPECT_TRUE(calls.empty());
}

}  // namespace
