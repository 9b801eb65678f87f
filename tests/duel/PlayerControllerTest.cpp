/*
 * Plays the player's turn on a complete duel level, mostly through pointer events: a touch moves
 * the joystick, which sets the archer's angle and power, and the release either shoots or cancels.
 * Touches count only once the level has given the player control, so most tests wait for that
 * first. Other tests cover turns lost to a stun, controllers destroyed in the middle of a turn,
 * the arrow stock, the aim panel and the tutorial lock.
 */
#include <gtest/gtest.h>

#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/DuelTestLevel.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/JoyStick.h"
#include "duel/LevelController.h"
#include "duel/PlayerController.h"
#include "duel/Projection.h"
#include "foundation/ManagersSystem.h"
#include "foundation/UIManager.h"
#include "platform/core/Prefab.h"
#include "platform/ui/EventSystem.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "ui/InGameWindow.h"

using duel_testing::DuelTestLevel;
using engine::Vector2;

namespace {

struct PlayerFixture : ::testing::Test {
    testing_support::TestWorld world;
    // Declared after the world it refers to, so it is destroyed first.
    std::unique_ptr<DuelTestLevel> level;
    PlayerController* player = nullptr;
    int shots = 0;

    void SetUp() override {
        duel_testing::DuelLevelOptions options;
        // With the enemy's hit range given, the duel starts without calibration shots.
        options.enemyHitRange = {1.5f, 7.5f};
        level = std::make_unique<DuelTestLevel>(world, options);
        player = level->player();
        player->eventOnShoot.Subscribe([this](Arrow*) { ++shots; });
    }
    engine::EventSystem& events() { return engine::EventSystem::Get(); }
    // Presses, drags by `offset` and holds until the archer aims.
    void PressAndAim(Vector2 offset) {
        events().PointerDown(DuelTestLevel::kTouchStart);
        world.RunFrames(1);
        events().PointerMove(DuelTestLevel::kTouchStart + offset);
        // The result is not checked, so an archer that never aims shows up only in the caller's
        // expectations. The pointer is left down, and the caller has to release it.
        world.RunUntil([&] { return player->Archer()->State() == ArcherState::Aim; }, 2);
        world.RunFrames(2);
    }
};

TEST_F(PlayerFixture, ReleaseShootsFromPowerPointTwoAndPutsTheArrowAwayBelow) {
    ASSERT_TRUE(level->WaitForPlayerControl());
    // Power is the drag length over 50: 9.5 gives 0.19, just too weak to shoot, and the 10 used
    // further down gives 0.2, which is already enough.
    PressAndAim({9.5f, 0});
    EXPECT_NEAR(player->Archer()->AttackPower(), 0.19f, 1e-5);
    EXPECT_TRUE(player->_currentTurnProjection->ShowState());
    events().PointerUp(DuelTestLevel::kTouchStart + Vector2(9.5f, 0));
    EXPECT_FALSE(player->_currentTurnProjection->ShowState());
    world.RunFor(0.5f);
    EXPECT_EQ(shots, 0);
    // A cancelled release keeps the turn with the player, who can touch again.
    EXPECT_TRUE(player->ControlActivated());
    EXPECT_EQ(player->Archer()->State(), ArcherState::Idle);
    EXPECT_FALSE(player->_currentTurnProjection->ShowState())
        << "the preview stays hidden until the next touch";

    PressAndAim({10, 0});
    EXPECT_FLOAT_EQ(player->Archer()->AttackPower(), 0.2f);
    events().PointerUp(DuelTestLevel::kTouchStart + Vector2(10, 0));
    // Control and joystick go at the release itself, while the arrow is counted only after more
    // time has run.
    EXPECT_FALSE(player->ControlActivated());
    EXPECT_FALSE(level->joystick()->gameObject().activeSelf());
    world.RunFor(0.5f);
    EXPECT_EQ(shots, 1);
}

TEST_F(PlayerFixture, TheVerticalDragSetsTheAngleWithinTheBorders) {
    struct Case {
        Vector2 offset;
        float angle, power;
    };
    ASSERT_TRUE(level->WaitForPlayerControl());
    player->_forceAnglesBorders = {-10, 70};
    // Dragging down aims up. The angles fit 85 degrees times the vertical share of a full drag:
    // -20 of 50 gives 0.4 * 85 = 34, while a full drag would reach 85 either way and is cut to 70
    // or -10. Power uses the whole length, so a sideways 30 gives 0.6 at angle 0.
    for (Case c :
         {Case{{0, 50}, -10, 1}, Case{{0, -50}, 70, 1}, Case{{30, 0}, 0, 0.6f}, Case{{0, -20}, 34, 0.4f}}) {
        events().PointerDown(DuelTestLevel::kTouchStart);
        world.RunFrames(1);
        events().PointerMove(DuelTestLevel::kTouchStart + c.offset);
        world.RunFrames(2);
        EXPECT_NEAR(player->Archer()->AttackAngle(), c.angle, 1e-4) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(player->Archer()->AttackPower(), c.power, 1e-5);
        // Leave the power below the threshold so that nothing is shot.
        events().PointerMove(DuelTestLevel::kTouchStart);
        world.RunFrames(2);
        events().PointerUp(DuelTestLevel::kTouchStart);
        // The next case must start from an archer at rest, not from one still lowering the bow.
        world.RunUntil([&] { return player->Archer()->State() == ArcherState::Idle; }, 2);
    }
    EXPECT_EQ(shots, 0);
}

TEST_F(PlayerFixture, ThePreviousShotIsShownFromTheSecondTurnOn) {
    ASSERT_TRUE(level->WaitForPlayerControl());
    EXPECT_TRUE(player->FirstTurn());
    EXPECT_FALSE(player->_lastTurnProjection->ShowState());
    ASSERT_TRUE(level->PlayerShoots(20, 0.8f));
    EXPECT_FALSE(player->FirstTurn());
    // This wait runs through the rest of the round up to the player's second turn, the first one
    // with an earlier flight to show.
    ASSERT_TRUE(level->WaitForPlayerControl());
    EXPECT_TRUE(player->_lastTurnProjection->ShowState());
    // It is the stored flight, shifted a little in depth from the live one.
    auto dot = player->_lastTurnProjection->SpawnedDots().front()->position();
    EXPECT_NEAR(dot.z - player->Archer()->ParentForSpawnProjection()->position().z, 0.1f, 1e-4);
    level->PlayerShoots(20, 0.8f);
    EXPECT_FALSE(player->_lastTurnProjection->ShowState());
}

TEST_F(PlayerFixture, AStunnedPlayerLosesTheTurnWithoutControl) {
    // A second arrow type in stock, so that the arrows panel would slide in at a turn with control.
    ManagersSystem::Get<ResourceManager>()->AddMoney(1000);
    ManagersSystem::Get<PlayerDataManager>()->TryBuyArrow(ArrowType::Stan, 1);
    int started = 0, forced = 0;
    player->eventOnStartTurn.Subscribe([&] { ++started; });
    player->eventOnForceEndTurn.Subscribe([&] { ++forced; });
    world.RunFrames(2);
    // The stun has to be there before the player's turn begins, so this test does not wait for
    // control first.
    player->EffectsHandler()->AddEffect(ArrowEffect::Stan, 1);
    // A lost turn is reported through the forced end alone; the start event must stay silent.
    ASSERT_TRUE(world.RunUntil([&] { return forced > 0; }, 15));
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(player->ControlActivated());
    EXPECT_FALSE(level->joystick()->gameObject().activeSelf());
    world.RunFor(1);
    EXPECT_FALSE(UIManager::Get<InGameWindow>()->_arrowPanel->gameObject().activeSelf());

    // The stun covers one turn, so the next one brings control. Seeing the panel now proves that
    // the stock was enough to show it, and that the stun kept it hidden before.
    ASSERT_TRUE(level->WaitForPlayerControl());
    world.RunFor(1);
    EXPECT_TRUE(UIManager::Get<InGameWindow>()->_arrowPanel->gameObject().activeSelf())
        << "shown with control";
}

// Runs the combatant's turn the way the turn loop does, in a routine that belongs to someone else.
struct TurnHost : engine::Behaviour {};

// The turn routine belongs to another object, so destroying the controller does not stop it. The
// routine has to notice by itself that its controller is gone and finish without raising either
// event.
template <class Controller>
void ExpectTurnOfADestroyedControllerEndsQuietly(testing_support::TestWorld& world, Controller* controller,
                                                 bool wholeArcher = false) {
    int events = 0;
    controller->eventOnStartTurn.Subscribe([&] { ++events; });
    controller->eventOnForceEndTurn.Subscribe([&] { ++events; });
    controller->EffectsHandler()->AddEffect(ArrowEffect::Stan, 1);
    world.RunFrames(1);
    auto* host = engine::GameObject::Create("TurnHost")->AddComponent<TurnHost>();
    engine::RoutineHandle turn = host->StartRoutine(controller->StartTurn());
    world.RunFor(0.5f);
    // Confirms that the destruction below falls in the middle of the turn; a turn that had already
    // ended would make the test pass for nothing.
    ASSERT_TRUE(turn.IsRunning()) << "still in the stun";
    // The whole archer takes its effects handler along, which is waiting inside the turn too.
    if (wholeArcher)
        engine::Destroy(&controller->gameObject());
    else
        engine::Destroy(controller);
    // The limit turns a routine that waits forever on a destroyed object into a failure.
    EXPECT_TRUE(world.RunUntil([&] { return !turn.IsRunning(); }, 5));
    EXPECT_EQ(events, 0);
}

TEST(CombatantTurn, EndsQuietlyWhenTheControllerIsDestroyedDuringItsEffects) {
    for (bool enemy : {false, true}) {
        testing_support::TestWorld world;
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        // Without the level controller no turn loop runs, so the helper's host is the only one
        // driving a turn.
        options.withLevelController = false;
        DuelTestLevel level(world, options);
        world.RunFrames(2);
        SCOPED_TRACE(enemy ? "enemy" : "player");
        if (enemy)
            ExpectTurnOfADestroyedControllerEndsQuietly(world, level.enemy());
        else
            ExpectTurnOfADestroyedControllerEndsQuietly(world, level.player());
    }
}

TEST(CombatantTurn, EndsQuietlyWhenTheWholeArcherIsDestroyedDuringItsEffects) {
    testing_support::TestWorld world;
    duel_testing::DuelLevelOptions options;
    options.enemyHitRange = {1.5f, 7.5f};
    options.withLevelController = false;
    DuelTestLevel level(world, options);
    world.RunFrames(2);
    ExpectTurnOfADestroyedControllerEndsQuietly(world, level.player(), true);
}

TEST_F(PlayerFixture, OnlySpecialArrowsAreTakenFromTheStockBeforeTheShotIsReported) {
    auto* inventory = ManagersSystem::Get<PlayerDataManager>();
    ManagersSystem::Get<ResourceManager>()->AddMoney(1000);
    inventory->TryBuyArrow(ArrowType::Stan, 2);
    ASSERT_EQ(inventory->GetArrowsCount(ArrowType::Stan), 2);
    std::int32_t baseBefore = inventory->GetArrowsCount(ArrowType::Base);
    // Stays -1 if the shot event never fires, a value no stock count can match.
    std::int32_t countAtShot = -1;
    // Reading the stock inside the event is what tests the order: a special arrow must already be
    // gone when the shot is reported.
    player->eventOnShoot.Subscribe([&](Arrow*) { countAtShot = inventory->GetArrowsCount(ArrowType::Stan); });
    ASSERT_TRUE(level->PlayerShoots(20, 0.8f));
    world.RunFor(0.3f);
    EXPECT_EQ(countAtShot, 2);
    EXPECT_EQ(inventory->GetArrowsCount(ArrowType::Base), baseBefore);
    ASSERT_TRUE(level->WaitForPlayerControl());
    player->Archer()->ChangeArrowType(ArrowType::Stan);
    ASSERT_TRUE(level->PlayerShoots(20, 0.8f));
    world.RunFor(0.3f);
    // One of the two was taken before the event. The base arrow shot earlier left both in stock.
    EXPECT_EQ(countAtShot, 1);
}

TEST_F(PlayerFixture, TheAimPanelShowsWhileTheFingerIsDown) {
    ASSERT_TRUE(level->WaitForPlayerControl());
    InGameWindow* window = UIManager::Get<InGameWindow>();
    ASSERT_NE(window, nullptr);
    events().PointerDown(DuelTestLevel::kTouchStart);
    // Must outlast the fade, since the alpha is compared with its end values.
    world.RunFor(0.6f);
    EXPECT_FLOAT_EQ(window->_archerInfoPanelCG->alpha(), 1);
    // Released without a drag, so the power is zero and no shot follows.
    events().PointerUp(DuelTestLevel::kTouchStart);
    world.RunFor(0.6f);
    EXPECT_FLOAT_EQ(window->_archerInfoPanelCG->alpha(), 0);
}

TEST_F(PlayerFixture, TheTutorialLockHoldsTheAimAgainstTheJoystick) {
    ASSERT_TRUE(level->WaitForPlayerControl());
    events().PointerDown(DuelTestLevel::kTouchStart);
    world.RunFrames(1);
    player->ActivateTutorialLock(12, 0.9f);
    // Unlocked, this drag would give full power and a steep angle, so the locked 12 and 0.9 cannot
    // come from the joystick.
    events().PointerMove(DuelTestLevel::kTouchStart + Vector2(0, -50));
    world.RunFrames(3);
    EXPECT_FLOAT_EQ(player->Archer()->AttackAngle(), 12);
    EXPECT_FLOAT_EQ(player->Archer()->AttackPower(), 0.9f);
}

}  // namespace
