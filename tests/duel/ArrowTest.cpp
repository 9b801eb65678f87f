/*
 * Launches free arrows at boxes, at the ground and at the archers, and checks what each contact
 * does to events, health, effects and attachment. The fixture's level has no level controller and
 * gives both archers 10 HP. Launch subscribes the new arrow to the shared `events` list, so the
 * order of its entries is the order in which the arrow raised them. Tests set up the targets and
 * the arrow first, then run the world long enough for the contact and read the results from the
 * Health and EffectsHandler objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/prefabs/ArrowPrefab.h"
#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/DuelTestLevel.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/PlayerController.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using duel_testing::DuelTestLevel;
using engine::GameObject;
using engine::Vector3;

namespace {

struct ArrowFixture : ::testing::Test {
    testing_support::TestWorld world;
    std::unique_ptr<DuelTestLevel> level;
    // Shared by the arrows of a test; an entry tells the kind of contact but not which arrow made
    // it.
    std::vector<std::string> events;

    void Build(float archerDistance = 16) {
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        options.withLevelController = false;
        options.archerDistance = archerDistance;
        level = std::make_unique<DuelTestLevel>(world, options);
        world.RunFrames(2);
        // With 10 HP on each side, the damage can be read as 10 minus what is left.
        level->player()->Health()->SetMaxHP(10);
        level->enemy()->Health()->SetMaxHP(10);
    }
    void SetUp() override { Build(); }

    // Returns a copy, so a test can change the damage or another value for its own arrow and leave
    // the catalogue as it is.
    ArrowData DataOf(ArrowType type) { return level->catalogue().arrows->GetData(type); }
    // A free arrow launched from `from` with `velocity`, recording its three events.
    Arrow* Launch(Vector3 from, Vector3 velocity, const ArrowData& data) {
        // The arrow is turned along its velocity from the start, so the velocity must not be zero:
        // a zero vector has no direction to look in.
        Arrow* arrow =
            engine::Instantiate(content::ArrowPrefab("None"), from, engine::Math::LookRotation(velocity));
        arrow->SetData(data);
        arrow->RB()->SetVelocity(velocity);
        arrow->eventOnGrounded.Subscribe([this](Arrow*) { events.push_back("grounded"); });
        arrow->eventOnHitLifeForm.Subscribe([this](Arrow*) { events.push_back("lifeForm"); });
        arrow->eventOnHitLevelBorders.Subscribe([this](Arrow*) { events.push_back("border"); });
        return arrow;
    }
    // The tag also serves as the object's name. With a body the box is kinematic, so it neither
    // falls nor is pushed away by the arrow.
    static GameObject* Box(const char* tag, Vector3 position, bool trigger, bool withBody) {
        GameObject* box = GameObject::Create(tag);
        box->SetTag(tag);
        box->transform().SetPosition(position);
        if (withBody) {
            auto* body = box->AddComponent<engine::Rigidbody>();
            body->SetIsKinematic(true);
        }
        auto* collider = box->AddComponent<engine::BoxCollider>();
        // Thin along x, the direction of flight at the boxes, and 3 high and deep, so an arrow
        // that drops a little still meets it.
        collider->SetSize({0.3f, 3, 3});
        collider->SetIsTrigger(trigger);
        return box;
    }
    int Count(EffectsHandler* handler, ArrowEffect type) {
        int n = 0;
        for (const auto& e : handler->ActiveEffects())
            n += e.Type() == type;
        return n;
    }
};

TEST_F(ArrowFixture, PassesThroughIgnoredTagsEvenABorder) {
    Box("Ignored", {2, 10, 0}, true, false);
    Box("LevelBorder", {4, 10, 0}, true, false);
    Arrow* arrow = Launch({0, 10, 0}, {20, 0, 0}, DataOf(ArrowType::Base));
    // Set after the launch but before a frame runs, so it is in place for the first contact. At 20
    // units a second for 0.4 s the arrow travels about 8, past both boxes. Being ignored wins over
    // being a border, so nothing is reported.
    arrow->_ignoreTags = {"Ignored", "LevelBorder"};
    world.RunFor(0.4f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(arrow->IsAttached());
    EXPECT_GT(arrow->transform().position().x, 6);
}

TEST_F(ArrowFixture, EachBorderContactIsReportedAndTheArrowFliesOn) {
    Box("LevelBorder", {2, 10, 0}, true, false);
    Box("LevelBorder", {4, 10, 0}, true, false);
    Arrow* arrow = Launch({0, 10, 0}, {20, 0, 0}, DataOf(ArrowType::Base));
    world.RunFor(0.4f);
    EXPECT_EQ(events, (std::vector<std::string>{"border", "border"}));
    EXPECT_FALSE(arrow->IsAttached());
    // The speed along x must stay close to the launch speed of 20: a border reports the contact
    // without slowing the arrow.
    EXPECT_GT(arrow->RB()->velocity().x, 19);
}

TEST_F(ArrowFixture, ABodyPartOfTheEnemyTakesTheTruncatedDamageWithoutALifeFormHit) {
    GameObject* part = Box("Enemy", {3, 10, 0}, false, true);
    ArrowData data = DataOf(ArrowType::Base);
    // The fraction is dropped, not rounded: 2.9 costs 2 HP and leaves 8, where rounding would
    // leave 7.
    data.DefaultDamage = 2.9f;
    Arrow* arrow = Launch({0, 10, 0}, {20, 0, 0}, data);
    world.RunFor(0.4f);
    EXPECT_FLOAT_EQ(level->enemy()->Health()->_currHP, 8);
    // The box has no Health of its own; its tag leads the damage to the enemy. Such a hit raises
    // the grounded event only, not the life form event.
    EXPECT_EQ(events, (std::vector<std::string>{"grounded"}));
    EXPECT_TRUE(arrow->IsAttached());
    EXPECT_EQ(arrow->transform().parent(), &part->transform());
    EXPECT_TRUE(arrow->RB()->isKinematic());
}

TEST_F(ArrowFixture, ADeadLifeFormIsNotHurtButTheArrowSticks) {
    GameObject* target = Box("Untagged", {3, 10, 0}, false, true);
    auto* health = target->AddComponent<Health>();
    health->SetMaxHP(1);
    health->Damage(1, nullptr);
    int changes = 0;
    // Subscribed after the killing blow, so that blow is not counted and any change comes from the
    // arrow.
    health->eventOnHPChanged.Subscribe([&] { ++changes; });
    Arrow* arrow = Launch({0, 10, 0}, {20, 0, 0}, DataOf(ArrowType::Base));
    world.RunFor(0.4f);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"grounded"}));
    EXPECT_TRUE(arrow->IsAttached());
}

TEST_F(ArrowFixture, TheGroundTakesNoDamageAndStartsNoPlainEffect) {
    Arrow* arrow = Launch({0, 3, 0}, {5, -10, 0}, DataOf(ArrowType::Stan));
    world.RunFor(0.6f);
    EXPECT_TRUE(arrow->IsAttached());
    EXPECT_EQ(events, (std::vector<std::string>{"grounded"}));
    // A Stan arrow does start its effect when it strikes a body, so empty lists on both sides show
    // that the ground alone does not trigger it.
    EXPECT_TRUE(level->player()->EffectsHandler()->ActiveEffects().empty());
    EXPECT_TRUE(level->enemy()->EffectsHandler()->ActiveEffects().empty());
    EXPECT_FLOAT_EQ(level->player()->Health()->_currHP, 10);
    EXPECT_FLOAT_EQ(level->enemy()->Health()->_currHP, 10);
}

TEST_F(ArrowFixture, ABodyHitDamagesReportsTheLifeFormStartsTheEffectThenGrounds) {
    Health* enemy = level->enemy()->Health();
    EffectsHandler* effects = level->enemy()->EffectsHandler();
    // Writes into the same list as the arrow's events, which makes the order of damage and hit
    // comparable.
    enemy->eventOnHPChanged.Subscribe([&] { events.push_back("damaged"); });
    int recordedAtGround = -1;
    Vector3 target = level->enemy()->transform().position() + Vector3(0, 1, 0);
    Arrow* arrow = Launch(target - Vector3(3, 0, 0), {25, 0, 0}, DataOf(ArrowType::Stan));
    // Counts while the grounded event is being raised. A count taken after the run would be 1 even
    // if the effect had started later than the event.
    arrow->eventOnGrounded.Subscribe([&](Arrow*) { recordedAtGround = Count(effects, ArrowEffect::Stan); });
    world.RunFor(0.4f);
    EXPECT_EQ(events, (std::vector<std::string>{"damaged", "lifeForm", "grounded"}));
    EXPECT_EQ(recordedAtGround, 1);
    // The same truncation as for a body part, applied to the catalogue's damage.
    EXPECT_FLOAT_EQ(enemy->_currHP, 10 - static_cast<int>(DataOf(ArrowType::Stan).DefaultDamage));
    EXPECT_EQ(enemy->Killer(), arrow->RB());
}

TEST_F(ArrowFixture, AnExplodingArrowInTheBodyServesItsTargetTwice) {
    EffectsHandler* effects = level->enemy()->EffectsHandler();
    Vector3 target = level->enemy()->transform().position() + Vector3(0, 1, 0);
    Launch(target - Vector3(3, 0, 0), {25, 0, 0}, DataOf(ArrowType::PoisonExplosion));
    world.RunFor(0.3f);
    // Striking the body gives the target two records, whereas a blast from the ground gives one to
    // each archer in range, as the next test shows. A change to either path alters this count.
    EXPECT_EQ(Count(effects, ArrowEffect::PoisonExplosion), 2);
    EXPECT_EQ(Count(level->player()->EffectsHandler(), ArrowEffect::PoisonExplosion), 0);
    // Each served blast ends in its own poison: the struck archer loses 2 a turn from one strike.
    world.RunFor(2.2f);
    // After 0.3 + 2.2 = 2.5 s both blasts have turned into poison, one for each record.
    EXPECT_EQ(Count(effects, ArrowEffect::Poison), 2);
}

TEST(ArrowExplosion, ServesEachArcherInRangeOnceWhateverItsPartsInRange) {
    testing_support::TestWorld world;
    duel_testing::DuelLevelOptions options;
    options.enemyHitRange = {1.5f, 7.5f};
    options.withLevelController = false;
    options.archerDistance = 4;
    DuelTestLevel level(world, options);
    world.RunFrames(2);
    ArrowData data = level.catalogue().arrows->GetData(ArrowType::PoisonExplosion);
    // The archers stand 4 apart with the strike between them, so a radius of 5 is meant to reach
    // both, and several parts of each body.
    data.EffectRadius = 5;
    // The arrow points straight down. Looking along a vertical line needs an up vector that is not
    // parallel to it, hence the explicit x axis.
    Arrow* arrow = engine::Instantiate(content::ArrowPrefab("None"), Vector3(0, 2, 0),
                                       engine::Math::LookRotation(Vector3(0, -1, 0), Vector3(1, 0, 0)));
    arrow->SetData(data);
    arrow->RB()->SetVelocity({0, -10, 0});
    world.RunFor(0.5f);
    ASSERT_TRUE(arrow->IsAttached());
    auto served = [](EffectsHandler* handler) {
        int n = 0;
        for (const auto& e : handler->ActiveEffects())
            n += e.Type() == ArrowEffect::PoisonExplosion;
        return n;
    };
    EXPECT_EQ(served(level.player()->EffectsHandler()), 1);
    EXPECT_EQ(served(level.enemy()->EffectsHandler()), 1);
    // The blast's visual effect stands at the arrow for two seconds.
    auto blasts = [] {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test and tolerates a suffix on the instance's name.
        for (auto* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            n += root->name().rfind("vfx/poison_explosion", 0) == 0;
        return n;
    };
    EXPECT_EQ(blasts(), 1);
    world.RunFor(2);
    EXPECT_EQ(blasts(), 0);
}

TEST_F(ArrowFixture, FacesItsVelocityInFlightAndKeepsItsTurnWhenStill) {
    Arrow* arrow = Launch({0, 20, 0}, {10, 10, 0}, DataOf(ArrowType::Base));
    world.RunFor(0.5f);
    Vector3 v = glm::normalize(arrow->RB()->velocity());
    EXPECT_NEAR(glm::dot(arrow->transform().forward(), v), 1, 1e-3);

    Arrow* still = Launch({0, 30, 5}, {1, 0, 0}, DataOf(ArrowType::Base));
    // Without gravity the velocity stays exactly zero. The arrow was launched with a dummy
    // velocity only because Launch needs a direction.
    still->RB()->SetUseGravity(false);
    still->RB()->SetVelocity({0, 0, 0});
    engine::Quaternion turned = engine::Math::Euler(10, 20, 30);
    still->RB()->SetRotation(turned);
    world.RunFor(0.2f);
    // A zero velocity gives no direction to face, so the arbitrary turn set above must survive the
    // updates.
    EXPECT_NEAR(engine::Math::Angle(still->transform().rotation(), turned), 0, 0.01f);
}

TEST_F(ArrowFixture, RocksToRestAfterSticking) {
    Arrow* arrow = Launch({0, 3, 0}, {5, -10, 0}, DataOf(ArrowType::Base));
    ASSERT_TRUE(world.RunUntil([&] { return arrow->IsAttached(); }, 1));
    world.RunFor(0.3f);
    float swinging = arrow->_rotationPoint->localEulerAngles().x;
    // Angles run from 0 to 360, so 358 is a swing of 2, not of 358; the smaller of the two
    // readings is the real deflection. It must still exceed the resting angle of about 1.27.
    EXPECT_GT(std::min(swinging, 360 - swinging), 1.5f);
    world.RunFor(1.5f);
    float rest = arrow->_rotationPoint->localEulerAngles().x - 360;
    // Each swing reverses the sign and keeps three quarters of the angle. From 30 the eleventh
    // step gives 30 * 0.75^11, about 1.27, to the negative side, read as about 358.73 before 360
    // is taken off.
    EXPECT_NEAR(rest, -30 * std::pow(0.75f, 11), 0.05f);
    // The following target, about +0.95, is already worked out but the arrow does not swing to it.
    EXPECT_NEAR(arrow->NewTargetAngle(), 30 * std::pow(0.75f, 12), 1e-3);
}

}  // namespace
