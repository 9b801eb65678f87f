/*
 * Checks the dotted preview of a shot, first by itself and then against arrows that really fly.
 * The dots are made in the first frame from the total time and the time between dots, so both must
 * be set before that frame runs. Recalculating places them along the flight from a start transform
 * and a power, and showing them only makes them visible. The last test records the dots, launches
 * an arrow with the same aim and compares the two over time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/prefabs/TrajectoryDotPrefab.h"
#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/DuelTestLevel.h"
#include "duel/LevelController.h"
#include "duel/PlayerController.h"
#include "duel/Projection.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

using duel_testing::DuelTestLevel;
using engine::GameObject;
using engine::Vector3;

namespace {

Projection* MakeProjection(float projectionDistance, float distanceBetweenPoints) {
    GameObject* object = GameObject::Create("Projection");
    auto* projection = object->AddComponent<Projection>();
    projection->_parentForDots = &GameObject::Create("Dots", object->transform())->transform();
    projection->_dotTemplate = content::TrajectoryDotPrefab();
    // Scales power to launch speed: a power of 100 starts at 20 units per second.
    projection->_powerMultiplier = 0.2f;
    projection->projectionDistance = projectionDistance;
    projection->distanceBetweenPoints = distanceBetweenPoints;
    return projection;
}

TEST(ProjectionDots, AreMadeOnceForEachTimeStepButTheLast) {
    struct Case {
        float distance, between;
        std::size_t dots;
    };
    testing_support::TestWorld world;
    // The count is the distance over the spacing, rounded up, less one. 2 / 0.1 is 20 steps and 19
    // dots, 0.25 / 0.1 rounds up to 3 and gives 2, and 0.05 / 0.1 rounds up to 1 and gives none.
    for (Case c : {Case{2, 0.1f, 19}, Case{0.2f, 0.1f, 1}, Case{0.25f, 0.1f, 2}, Case{0.05f, 0.1f, 0}}) {
        Projection* projection = MakeProjection(c.distance, c.between);
        world.RunFrames(1);
        EXPECT_EQ(projection->SpawnedDots().size(), c.dots) << c.distance << " / " << c.between;
        EXPECT_FALSE(projection->ShowState());
    }
}

TEST(ProjectionDots, AZeroTimeBetweenDotsIsReportedAndMakesNone) {
    testing_support::TestWorld world;
    Projection* projection = MakeProjection(1, 0);
    world.RunFrames(1);
    EXPECT_TRUE(projection->SpawnedDots().empty());
    EXPECT_TRUE(world.log.Contains("time between dots"));
    GameObject* start = GameObject::Create("Start");
    // Placing the points must also cope with an empty list of dots.
    projection->RecalculatePoints(start->transform(), 10);
    EXPECT_FALSE(projection->ShowState());
}

TEST(ProjectionDots, LieOnTheFallOfTheSteppedFlight) {
    testing_support::TestWorld world;
    Projection* projection = MakeProjection(2, 0.1f);
    world.RunFrames(1);
    GameObject* start = GameObject::Create("Start");
    start->transform().SetPositionAndRotation({1, 5, 2}, engine::Math::Euler(-30, 90, 0));
    float g = engine::Physics::gravity().y, h = engine::Time::fixedDeltaTime();
    // Zero power leaves only the fall, so the start's tilt has no effect. The offset moves the
    // dots in depth from 2 to 2.1.
    projection->RecalculatePoints(start->transform(), 0, {0, 0, 0.1f});
    for (std::size_t i = 0; i < projection->SpawnedDots().size(); ++i) {
        // Dot 0 stands for the first time step, not for the start itself.
        float t = 0.1f * static_cast<float>(i + 1);
        Vector3 dot = projection->SpawnedDots()[i]->position();
        // Physics updates the speed before the position, so n steps of h add up to g * h * h * n *
        // (n + 1) / 2, which is 0.5 * g * t * (t + h). With h = 0.02 and t = 0.1 that is a fifth
        // more fall than the smooth formula gives.
        EXPECT_NEAR(glm::distance(dot, Vector3(1, 5 + 0.5f * g * t * (t + h), 2.1f)), 0, 1e-3) << i;
    }
    // With power the dots head along the start's forward first.
    projection->RecalculatePoints(start->transform(), 100);
    Vector3 first = projection->SpawnedDots()[0]->position() - start->transform().position();
    Vector3 expected =
        start->transform().forward() * 20.0f * 0.1f + Vector3(0, 0.5f * g * 0.1f * (0.1f + h), 0);
    EXPECT_NEAR(glm::distance(first, expected), 0, 1e-3);
}

TEST(ProjectionDots, MoveWhileHiddenAndShowWhereTheyWereLastPut) {
    testing_support::TestWorld world;
    Projection* projection = MakeProjection(0.3f, 0.1f);
    world.RunFrames(1);
    GameObject* start = GameObject::Create("Start");
    start->transform().SetPosition({0, 10, 0});
    projection->RecalculatePoints(start->transform(), 50);
    Vector3 placed = projection->SpawnedDots()[0]->position();
    projection->Show();
    EXPECT_TRUE(projection->ShowState());
    EXPECT_EQ(projection->SpawnedDots()[0]->position(), placed);
    // Shorter than one spacing, so it has no dots to place.
    Projection* none = MakeProjection(0.05f, 0.1f);
    world.RunFrames(1);
    none->RecalculatePoints(start->transform(), 50);
    EXPECT_TRUE(none->SpawnedDots().empty());
}

TEST(TrajectoryPreview, LiesOnTheRealFlightForTheFirstSecond) {
    struct Case {
        float angle, power;
    };
    for (Case c : {Case{0, 1}, Case{10, 0.6f}, Case{25, 1}, Case{45, 0.8f}, Case{60, 0.5f}, Case{-5, 0.9f}}) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " power " << c.power);
        testing_support::TestWorld world;
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        DuelTestLevel level(world, options);  // with the level's real random depth offset
        world.RunFrames(2);
        Archer* archer = level.player()->Archer();
        Projection* preview = level.player()->_currentTurnProjection.get();
        archer->UpdateShootParameters(c.angle, c.power, true);
        preview->RecalculatePoints(*archer->ParentForSpawnProjection(), archer->PhysicalAttackPower());
        // Copied before the launch, so the arrow is compared with what was predicted then.
        std::vector<Vector3> dots;
        for (auto& dot : preview->SpawnedDots())
            dots.push_back(dot->position());
        Arrow* arrow = nullptr;
        archer->eventOnSpawnArrow.Subscribe([&](Arrow* a) { arrow = a; });
        archer->CalibrateShoot();
        // The arrow has to be spawned within the call itself, because no frame runs in between.
        ASSERT_NE(arrow, nullptr);
        const float depthOffset = level.level()->RandomArrowZOffset();
        const double spacing = preview->distanceBetweenPoints;
        const double launched = world.runtime.clock().fixedTime;
        bool touched = false;
        for (auto* hit :
             {&arrow->eventOnGrounded, &arrow->eventOnHitLifeForm, &arrow->eventOnHitLevelBorders})
            hit->Subscribe([&](Arrow*) { touched = true; });
        int compared = 0;
        // Each dot against the arrow at the dot's own flight time, until the arrow meets something: in
        // the flight plane they meet; in depth the arrow keeps the random offset it was released with.
        for (;;) {
            world.RunFrames(1);
            // Checked before comparing, since a contact bends the flight away from the preview.
            if (touched || arrow->IsAttached()) break;
            double t = world.runtime.clock().fixedTime - launched;
            if (t > 1.0 + 1e-6) break;
            // Only moments that fall on a dot are compared. With a spacing of 0.1, t = 0.2 gives
            // step 2 and uses dots[1], while t = 0.22 gives 2.2 and is skipped.
            double steps = std::round(t / spacing);
            if (std::abs(t / spacing - steps) > 1e-3 || steps < 1 || steps > static_cast<double>(dots.size()))
                continue;
            Vector3 dot = dots[static_cast<std::size_t>(steps) - 1];
            Vector3 flown = arrow->transform().position();
            EXPECT_LT(glm::distance(engine::Vector2(flown.x, flown.y), engine::Vector2(dot.x, dot.y)), 0.01f)
                << "at " << t << " s";
            EXPECT_LE(std::abs(flown.z - dot.z), depthOffset + 1e-4f) << "at " << t << " s";
            ++compared;
        }
        // Without this, an arrow that hit something at once would pass with nothing compared.
        EXPECT_GE(compared, 3);
    }
}

}  // namespace
