/*
 * Shoots at the enemy through the joystick, as a player would, and checks that arrows reach the
 * body, stick in the part they strike and stay on it while the ragdoll moves. Shoot points
 * `current` at a fresh record before the drag; the handler subscribed in SetUp puts the spawned
 * arrow into it, and the frame loop adds the flight path until the arrow is attached. The tests
 * compare these records with each other or measure with HeadGap how closely an arrow's head still
 * sits on its part.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "duel/Archer.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/Arrow.h"
#include "duel/DuelTestLevel.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/PlayerController.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ragdoll/RagdollController.h"
#include "platform/ui/EventSystem.h"

using duel_testing::DuelTestLevel;
using engine::Vector2;
using engine::Vector3;

namespace {

// Aims that strike the enemy of the default test level at full draw.
constexpr float kHeadAngle = 7.7f;
constexpr float kHipsAngle = 5;
constexpr float kLegsAngle = 3;

struct Shot {
    // Empty until the release has spawned an arrow, and still empty if the shot never came, so
    // tests assert it before use.
    engine::Ref<Arrow> arrow;
    bool hitLifeForm = false;
    std::vector<Vector2> flight;  // x and y once per frame from the spawn to the strike
};

struct StrikeFixture : ::testing::Test {
    testing_support::TestWorld world;
    std::unique_ptr<DuelTestLevel> level;

    void SetUp() override {
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        options.playerHP = 100;
        // The enemy outlives every shot here.
        options.visualLevelIndex = 10 * duel_testing::ShippedDamage(ArrowType::Base);
        // Both shots in one plane, where one arrow would meet the other if arrows still collided.
        options.randomArrowZOffset = 0;
        level = std::make_unique<DuelTestLevel>(world, options);
        level->player()->eventOnShoot.Subscribe([this](Arrow* arrow) {
            // Shoot resets `current` when it ends, so the arrow's own handler captures this copy
            // instead. `current` must be set whenever the player shoots, which means shooting only
            // through Shoot.
            Shot* shot = current;
            shot->arrow = arrow;
            arrow->eventOnHitLifeForm.Subscribe([shot](Arrow*) { shot->hitLifeForm = true; });
        });
    }
    Shot* current = nullptr;

    // A player's shot through the joystick, followed until the arrow sticks.
    Shot Shoot(float angle) {
        Shot shot;
        current = &shot;
        EXPECT_TRUE(level->WaitForPlayerControl());
        level->Drag(DuelTestLevel::kTouchStart, DuelTestLevel::kTouchStart + level->DragOffsetFor(angle, 1),
                    45);
        // The limit of 300 frames covers the draw as well as the flight. An arrow that never
        // sticks ends the loop too, and the tests notice it by a missing hit.
        for (int frame = 0; frame < 300; ++frame) {
            world.RunFrames(1);
            // Frames of the draw, before an arrow exists, add nothing to the path.
            if (!shot.arrow) continue;
            Vector3 p = shot.arrow->transform().position();
            // Leaves before the point is stored, so the place where the arrow rests is not part of
            // the flight.
            if (shot.arrow->IsAttached()) break;
            shot.flight.emplace_back(p.x, p.y);
        }
        current = nullptr;
        return shot;
    }

    engine::RagdollController* EnemyRagdoll() const {
        return level->enemy()->Archer()->SkinManager()->ActualSkinLinks()->Ragdoll();
    }
    // A body part is recognised by identity: the transform must be the joint of one of the
    // ragdoll's muscles, not merely a child of one.
    bool IsEnemyPart(const engine::Transform* t) const {
        for (const auto& muscle : EnemyRagdoll()->muscles)
            if (muscle.joint.get() == t) return true;
        return false;
    }
};

// How far the arrow's head is from the surface of the capsule of the part that holds it.
float HeadGap(const Arrow& arrow) {
    const engine::Transform* part = arrow.transform().parent();
    auto* capsule = part ? part->gameObject().GetComponent<engine::CapsuleCollider>() : nullptr;
    // A missing parent or capsule gives a huge gap, so the tests' upper bounds fail instead of
    // passing by accident.
    if (!capsule) return 1e9f;
    Vector3 axis(0);
    axis[capsule->direction()] = 1;
    // Half the length of the capsule's inner segment, without the round caps: height 1 and radius
    // 0.2 give 0.5 - 0.2 = 0.3. A capsule no longer than its diameter gives 0 and is treated as a
    // sphere.
    float half = std::max(0.0f, capsule->height() * 0.5f - capsule->radius());
    Vector3 a = part->TransformPoint(capsule->center() - axis * half);
    Vector3 b = part->TransformPoint(capsule->center() + axis * half);
    Vector3 head = arrow._rotationPoint->position();
    // Position of the closest point on the segment, from 0 at a to 1 at b. The lower bound on the
    // divisor avoids 0 / 0 when both ends coincide.
    float t = std::clamp(glm::dot(head - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-9f), 0.0f, 1.0f);
    // A head 0.25 from the segment of a capsule of radius 0.2 has a gap of 0.05. A head inside the
    // capsule counts as 0, so depth of entry is not measured.
    return std::max(0.0f, glm::distance(head, a + (b - a) * t) - capsule->radius());
}

TEST_F(StrikeFixture, ASecondIdenticalShotFliesThroughTheFirstArrowIntoTheEnemy) {
    Shot first = Shoot(kHipsAngle);
    Shot second = Shoot(kHipsAngle);
    ASSERT_TRUE(first.arrow && second.arrow);
    EXPECT_TRUE(first.hitLifeForm);
    EXPECT_TRUE(second.hitLifeForm) << "the second arrow ended on "
                                    << second.arrow->transform().parent()->gameObject().name();
    ASSERT_FALSE(first.flight.empty());
    // Frames fall at other moments of the two flights: compare each point of the second with the path
    // of the first.
    float worst = 0;
    // Takes each point's distance to the nearest stretch of the first path and keeps the largest,
    // so a single stray point is enough to fail.
    for (Vector2 p : second.flight) {
        float nearest = 1e9f;
        // Starts at 1 because each stretch needs two points. A path of one point has none, and the
        // distance then stays at 1e9 and fails.
        for (std::size_t i = 1; i < first.flight.size(); ++i) {
            Vector2 a = first.flight[i - 1], b = first.flight[i];
            // The same clamped projection as in HeadGap. For p = (1, 0.1) and a stretch from (0,
            // 0) to (2, 0) it is 2 / 4 = 0.5, which gives the point (1, 0) and a distance of 0.1.
            float t =
                std::clamp(glm::dot(p - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-9f), 0.0f, 1.0f);
            nearest = std::min(nearest, glm::distance(p, a + (b - a) * t));
        }
        worst = std::max(worst, nearest);
    }
    EXPECT_LT(worst, 0.03f);
    Vector3 a = first.arrow->transform().position(), b = second.arrow->transform().position();
    EXPECT_LT(glm::distance(Vector2(a.x, a.y), Vector2(b.x, b.y)), 0.05f);
}

TEST_F(StrikeFixture, ArrowsStickInThePartTheyStrikeAndStayOnItWhenTheBodyIsThrownAndFalls) {
    Shot head = Shoot(kHeadAngle);
    Shot legs = Shoot(kLegsAngle);
    ASSERT_TRUE(head.arrow && legs.arrow);
    ASSERT_TRUE(head.hitLifeForm && legs.hitLifeForm);
    const engine::Transform* headPart = head.arrow->transform().parent();
    const engine::Transform* legsPart = legs.arrow->transform().parent();
    EXPECT_TRUE(IsEnemyPart(headPart)) << headPart->gameObject().name();
    EXPECT_TRUE(IsEnemyPart(legsPart)) << legsPart->gameObject().name();
    EXPECT_NE(headPart, legsPart);
    // Makes sure that the two aims struck high and low on the body, not two neighbouring parts.
    EXPECT_GT(headPart->position().y, legsPart->position().y + 0.6f);
    std::vector<const Arrow*> arrows = {head.arrow.get(), legs.arrow.get()};
    for (const Arrow* arrow : arrows)
        EXPECT_LT(HeadGap(*arrow), 0.1f) << "on " << arrow->transform().parent()->gameObject().name();

    // A blast beside the enemy throws the body about.
    Archer* enemy = level->enemy()->Archer();
    Vector3 before = headPart->position();
    // The blast is placed 0.6 to the side and 0.8 up, so it pushes the body sideways rather than
    // from below.
    level->enemy()->EffectsHandler()->AddEffect(ArrowEffect::PoisonExplosion, 0,
                                                enemy->transform().position() + Vector3(-0.6f, 0.8f, 0));
    world.RunFor(0.8f);
    EXPECT_GT(glm::distance(headPart->position(), before), 0.2f) << "the blast moved the body";
    for (const Arrow* arrow : arrows)
        EXPECT_LT(HeadGap(*arrow), 0.1f) << "thrown, on " << arrow->transform().parent()->gameObject().name();

    // Then the body collapses at death.
    ASSERT_EQ(enemy->State(), ArcherState::Idle);
    // The archer must be Idle for this blow, as checked above: Kill is refused during a draw and
    // the body would stay animated instead of collapsing.
    level->enemy()->Health()->Damage(100, nullptr);
    world.RunFor(3);
    EXPECT_LT(headPart->position().y, 0.6f) << "the body lies on the ground";
    for (const Arrow* arrow : arrows)
        EXPECT_LT(HeadGap(*arrow), 0.1f) << "dead, on " << arrow->transform().parent()->gameObject().name();
}

}  // namespace
