/*
 * Checks the aim tutorial, which draws a target shot's path and locks the player's aim onto it
 * once angle and power are close enough. TutorialLevel boots a level with archers and wires the
 * tutorial to the live archer and to two projections: one for the target, one being the player's
 * own preview. Tests let a few frames pass so the tutorial can start, call StartAim, feed in aims
 * through Aim, and read the lock, the dots' material and the notice. Hide is called directly to
 * end the aim.
 */
#include <gtest/gtest.h>

#include <string>

#include "WindowsWorld.h"
#include "content/prefabs/TrajectoryDotPrefab.h"
#include "duel/Archer.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/PlayerController.h"
#include "duel/Projection.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Preferences.h"
#include "ui/TutorialProjection.h"

using ui_test::Shown;
using ui_test::WindowsWorld;

namespace {

// An angle in degrees and a power; zero for both stands for no target.
struct Target {
    float angle, power;
};

// The tutorial level with the aim tutorial set up as an author would: a target trajectory of its own
// starting at the archer's projection start point, and the player's live preview.
struct TutorialLevel : WindowsWorld {
    explicit TutorialLevel(Target target, float powerTolerance = 0.25f, float angleTolerance = 2) {
        WithArchers();
        Boot();
        // The controller's static instance and its archer are used on the next line, so the level
        // has to be running by now.
        world.RunFrames(2);
        Archer& archer = *PlayerController::i->Archer();

        // A projection separate from the player's, so that both paths can be on screen at once and
        // turn colour independently.
        auto* projectionObject = engine::GameObject::Create("TargetProjection");
        auto* dots = engine::GameObject::Create("Dots", projectionObject->transform());
        auto* projection = projectionObject->AddComponent<Projection>();
        projection->_parentForDots = &dots->transform();
        projection->_dotTemplate = content::TrajectoryDotPrefab();
        projection->projectionDistance = 1;

        auto* object = engine::GameObject::Create("AimTutorial");
        // The fields below are filled in before another frame runs, so the tutorial does not get a
        // frame with half of its references.
        tutorial = object->AddComponent<TutorialProjection>();
        tutorial->_angle = target.angle;
        tutorial->_power = target.power;
        tutorial->_powerToleranceToActivate = powerTolerance;
        tutorial->_angleToleranceToActivate = angleTolerance;
        // Declared further down but already built: member initialisers run before the
        // constructor's body.
        tutorial->_dotsActivatedMaterial = activated;
        tutorial->_archer = &archer;
        tutorial->_projection = projection;
        tutorial->_playerProjection = PlayerController::i->_currentTurnProjection;
        tutorial->_parentForSpawnProjection = archer.ParentForSpawnProjection();
        notice = engine::GameObject::Create("LockedNotice");
        notice->SetActive(false);
        tutorial->_lockedNotice = notice;
        targetProjection = projection;
    }
    Archer& archer() { return *PlayerController::i->Archer(); }
    // Aims as the joystick does while the bow is drawn.
    void Aim(float angle, float power) {
        archer().UpdateShootParameters(angle, power, false);
        world.RunFrames(1);
    }
    // Without an argument it looks at the player's preview. One mesh with another material is
    // enough for false, and so is a path without dots, so an undrawn path cannot pass as turned.
    bool DotsActivated(Projection* projection = nullptr) {
        if (!projection) projection = PlayerController::i->_currentTurnProjection.get();
        for (const auto& dot : projection->SpawnedDots())
            for (auto* mesh : dot->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
                if (mesh->material != activated) return false;
        return !projection->SpawnedDots().empty();
    }

    engine::MaterialRef activated = engine::Material::Create("activated", {0, 1, 0, 1}, 1);
    engine::Ref<TutorialProjection> tutorial;
    engine::Ref<Projection> targetProjection;
    engine::Ref<engine::GameObject> notice;
};

}  // namespace

// With no target the tutorial must not write to the archer at all: the aim set beforehand, 10
// degrees at 0.3, is still there after three frames.
TEST(AimTutorial, WithoutATargetSwitchesItselfOffAndLeavesTheAimAlone) {
    TutorialLevel w({0, 0});
    w.archer().UpdateShootParameters(10, 0.3f, true);
    w.world.RunFrames(3);
    EXPECT_FALSE(Shown(&w.tutorial->gameObject()));
    EXPECT_FLOAT_EQ(w.archer().AttackAngle(), 10);
    EXPECT_FLOAT_EQ(w.archer().AttackPower(), 0.3f);
    EXPECT_FALSE(PlayerController::i->TutorialLockControl());
}

TEST(AimTutorial, PlotsTheTargetShotOnceThenPutsTheArcherBackAtRest) {
    TutorialLevel w({30, 0.75f});
    w.world.RunFrames(3);
    ASSERT_FALSE(w.targetProjection->SpawnedDots().empty());
    engine::Vector3 start = w.archer().ParentForSpawnProjection()->position();
    engine::Vector3 first = w.targetProjection->SpawnedDots().front()->position();
    // A dot away from the start point shows that a real shot was plotted, even though the archer's
    // own angle and power read 0 again below.
    EXPECT_GT(glm::length(first - start), 0.05f);
    EXPECT_FLOAT_EQ(w.archer().AttackAngle(), 0);
    EXPECT_FLOAT_EQ(w.archer().AttackPower(), 0);
    EXPECT_FALSE(w.targetProjection->ShowState());

    // The path is plotted early but stays hidden until the player begins to aim.
    w.archer().StartAim();
    EXPECT_TRUE(w.targetProjection->ShowState());
    // Released arrows need the referee, which this level has not: the handler stands in for a release.
    w.tutorial->Hide(nullptr);
    EXPECT_FALSE(w.targetProjection->ShowState());
}

// Covers both sides of each limit. An aim of 31 at 0.5 is 1 degree off but exactly 0.25 short, so
// it does not lock; 32 at 0.7 fails by its 2 degrees; 28.5 at 0.9 is off by 1.5 and 0.15 and
// locks. The powers 0.5, 0.75 and 1.0 are exact as floats, so the equal cases really are equal.
TEST(AimTutorial, LocksOnlyWhileBothDifferencesAreStrictlyBelowTheirTolerances) {
    struct Case {
        float angle, power;
        bool locks;
    };
    // Target 30 degrees at 0.75; tolerances 2 degrees and 0.25.
    const Case cases[] = {{31, 0.6f, true},    {31, 0.5f, false}, {32, 0.7f, false},
                          {28.5f, 0.9f, true}, {31, 1.0f, false}, {29, 0.75f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.power));
        TutorialLevel w({30, 0.75f});
        w.world.RunFrames(3);
        w.archer().StartAim();
        w.Aim(c.angle, c.power);
        EXPECT_EQ(w.tutorial->LockActivated(), c.locks);
        EXPECT_EQ(PlayerController::i->TutorialLockControl(), c.locks);
        EXPECT_EQ(w.DotsActivated(), c.locks);
        // A lock pulls the archer onto the target's exact values; otherwise the player's aim stays
        // as given.
        EXPECT_FLOAT_EQ(w.archer().AttackAngle(), c.locks ? 30 : c.angle);
        EXPECT_FLOAT_EQ(w.archer().AttackPower(), c.locks ? 0.75f : c.power);
    }
}

TEST(AimTutorial, TheLockTurnsBothPathsAndShowsItsNoticeUntilTheShot) {
    TutorialLevel w({30, 0.75f});
    w.world.RunFrames(3);
    w.archer().StartAim();
    // An aim far off, 20 degrees and 0.45 away, gives the unturned state to compare with.
    w.Aim(10, 0.3f);
    EXPECT_FALSE(w.DotsActivated(w.targetProjection.get()));
    EXPECT_FALSE(w.notice->activeSelf());
    w.Aim(30, 0.75f);
    ASSERT_TRUE(w.tutorial->LockActivated());
    EXPECT_TRUE(w.DotsActivated());
    EXPECT_TRUE(w.DotsActivated(w.targetProjection.get())) << "the path to match turns too";
    EXPECT_TRUE(w.notice->activeSelf());
    // What the archer's shot calls.
    w.tutorial->Hide(nullptr);
    EXPECT_FALSE(w.notice->activeSelf()) << "gone with the shot";
}

// After the first lock the tutorial has to leave the aim alone, even for 30.5 at 0.76, which is
// well within both tolerances.
TEST(AimTutorial, EngagesOncePerLevel) {
    TutorialLevel w({30, 0.75f});
    w.world.RunFrames(3);
    w.archer().StartAim();
    w.Aim(31, 0.7f);
    ASSERT_TRUE(w.tutorial->LockActivated());
    // Close to the target again: a second lock would pull the aim back onto it.
    w.Aim(30.5f, 0.76f);
    w.world.RunFrames(2);
    EXPECT_FLOAT_EQ(w.archer().AttackAngle(), 30.5f);
    EXPECT_FLOAT_EQ(w.archer().AttackPower(), 0.76f);
}

TEST(AimTutorial, DebugModeLogsTheAimOfEveryEnemyHealthChangeOnce) {
    TutorialLevel w({30, 0.75f});
    w.world.RunFrames(3);
    w.tutorial->EnableDebugMode();
    // The repeated call must add neither a second log line nor a second subscription, which would
    // log the hit below twice.
    w.tutorial->EnableDebugMode();
    w.archer().UpdateShootParameters(12.5f, 0.8f, true);
    EnemyController::i->Health()->SetMaxHP(5);
    EnemyController::i->Health()->Damage(1, nullptr);
    int enables = 0, shots = 0;
    // Counts exact lines across the whole log, so duplicates show up as 2 wherever they stand.
    for (const std::string& line : w.world.log.lines) {
        enables += line == "Enable Debug Mode" ? 1 : 0;
        shots += line == "Shoot parameters for hit enemy: angle 12.5 | power 0.8" ? 1 : 0;
    }
    EXPECT_EQ(enables, 1);
    EXPECT_EQ(shots, 1);
}
