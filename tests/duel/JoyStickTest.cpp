/*
 * Checks how touches on the duel joystick become a knob position, a direction and events. Pointer
 * events update the direction at once, while the move event is raised as frames run, so tests run
 * frames only where they need it. The joystick has to be enabled before it accepts a touch. The
 * expected values rest on a knob radius of 50.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "duel/DuelTestLevel.h"
#include "duel/JoyStick.h"
#include "duel/PlayerController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

using engine::Vector2;

namespace {

TEST(JoyStickLerp01, IsTheSignedClampedFraction) {
    struct Case {
        float value, maxValue, expected;
    };
    // The value is divided by the maximum and held within -1 to 1, so 25 of 50 gives 0.5 and 80 of
    // 50 gives 1 instead of 1.6. A zero maximum yields 0 rather than a division by zero.
    for (Case c : {Case{25, 50, 0.5f}, Case{-25, 50, -0.5f}, Case{80, 50, 1}, Case{-80, 50, -1},
                   Case{0, 50, 0}, Case{10, 0, 0}, Case{-10, 0, -0}})
        EXPECT_FLOAT_EQ(JoyStick::Lerp01(c.value, c.maxValue), c.expected) << c.value << " / " << c.maxValue;
}

// The joystick of the real level, enabled as at a player turn, driven by pointer events.
struct JoyStickFixture : ::testing::Test {
    testing_support::TestWorld world;
    std::unique_ptr<duel_testing::DuelTestLevel> level;
    JoyStick* joystick = nullptr;
    int downs = 0, ups = 0, drags = 0, moves = 0;

    void SetUp() override {
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        // Without the level controller no referee runs the turns, so the test alone enables and
        // disables the joystick.
        options.withLevelController = false;
        level = std::make_unique<duel_testing::DuelTestLevel>(world, options);
        world.RunFrames(1);
        joystick = level->joystick();
        joystick->EnableJoystick();
        world.RunFrames(1);
        // Subscribed after enabling and one more frame, so the counters hold only what the test
        // itself causes.
        joystick->PointerDown.Subscribe([this] { ++downs; });
        joystick->PointerUp.Subscribe([this] { ++ups; });
        joystick->PointerDrag.Subscribe([this] { ++drags; });
        joystick->onJoystickMove.Subscribe([this](Vector2) { ++moves; });
    }
    engine::EventSystem& events() { return engine::EventSystem::Get(); }
};

TEST(JoyStickFirstFrame, KeepsATouchThatBeganBeforeIt) {
    testing_support::TestWorld world;
    duel_testing::DuelLevelOptions options;
    options.enemyHitRange = {1.5f, 7.5f};
    options.withLevelController = false;
    duel_testing::DuelTestLevel level(world, options);
    world.RunFrames(1);
    JoyStick* joystick = level.joystick();
    // Disabled since the scene was made, so its first frame is the one after it is enabled.
    joystick->EnableJoystick();
    Vector2 start = duel_testing::DuelTestLevel::kTouchStart;
    // The touch arrives after enabling but before the next frame. First-frame setup must not wipe
    // it: the drag of 30 over the radius of 50 still reads 0.6 and the ring stays visible.
    engine::EventSystem::Get().PointerDown(start);
    engine::EventSystem::Get().PointerMove(start + Vector2(30, 0));
    world.RunFrames(1);
    EXPECT_NEAR(joystick->Direction().x, 0.6f, 1e-5);
    EXPECT_TRUE(joystick->IsActive());
    EXPECT_TRUE(joystick->_outsideCircle->gameObject().activeSelf());
}

TEST_F(JoyStickFixture, DirectionIsTheKnobOverTheRadius) {
    struct Case {
        Vector2 drag, knob, direction;
    };
    const float d = std::sqrt(0.5f);
    // Drags beyond the radius keep their heading but shrink to 50. The diagonal case is 100 long,
    // so its knob lands at 50 * d on each axis, about 35.4, and its direction is d, about 0.707.
    for (Case c :
         {Case{{30, 0}, {30, 0}, {0.6f, 0}}, Case{{100, 0}, {50, 0}, {1, 0}},
          Case{{100 * d, 100 * d}, {50 * d, 50 * d}, {d, d}}, Case{{0, -25}, {0, -25}, {0, -0.5f}}}) {
        Vector2 start = duel_testing::DuelTestLevel::kTouchStart;
        events().PointerDown(start);
        events().PointerMove(start + c.drag);
        EXPECT_NEAR(joystick->Direction().x, c.direction.x, 1e-4);
        EXPECT_NEAR(joystick->Direction().y, c.direction.y, 1e-4);
        Vector2 knob = joystick->_insideCircle->anchoredPosition();
        EXPECT_NEAR(knob.x, c.knob.x, 1e-3);
        EXPECT_NEAR(knob.y, c.knob.y, 1e-3);
        EXPECT_NEAR(joystick->_outsideCircle->anchoredPosition().x, start.x, 1e-3);
        // Touches come in screen pixels from the bottom-left: the ring sits under the finger and the
        // knob at the clamped drag from it.
        EXPECT_NEAR(glm::distance(joystick->_outsideCircle->screenPivot(), start), 0, 1e-3);
        EXPECT_NEAR(glm::distance(joystick->_insideCircle->screenPivot(), start + c.knob), 0, 1e-3);
        // Releasing ends the touch, so the next case starts with a new press.
        events().PointerUp(start + c.drag);
    }
}

TEST_F(JoyStickFixture, SmallDragsMoveTheDirectionButNotPastTheDeadZone) {
    Vector2 start = duel_testing::DuelTestLevel::kTouchStart;
    events().PointerDown(start);
    // 5 / 50 gives a direction of 0.1, yet it lies within the dead zone, so the joystick counts as
    // neither moved nor active.
    events().PointerMove(start + Vector2(5, 0));
    world.RunFrames(2);
    EXPECT_NEAR(joystick->Direction().x, 0.1f, 1e-5);
    EXPECT_FALSE(joystick->IsMove());
    EXPECT_FALSE(joystick->IsActive());
    EXPECT_EQ(moves, 0);
    events().PointerMove(start + Vector2(20, 0));
    world.RunFrames(2);
    EXPECT_TRUE(joystick->IsActive());
    // Past the dead zone the move event is raised once per frame even though the finger rests,
    // hence 2 after two frames.
    EXPECT_EQ(moves, 2);
}

TEST_F(JoyStickFixture, ATouchWithoutDragLeavesNoDirectionAndRaisesDownThenUp) {
    Vector2 start = duel_testing::DuelTestLevel::kTouchStart;
    // The ring appears on the press and disappears on the release. With no pointer move between
    // them, no drag is reported.
    events().PointerDown(start);
    EXPECT_TRUE(joystick->_outsideCircle->gameObject().activeSelf());
    events().PointerUp(start);
    EXPECT_EQ(joystick->Direction(), Vector2(0));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(drags, 0);
    EXPECT_FALSE(joystick->_outsideCircle->gameObject().activeSelf());
}

TEST_F(JoyStickFixture, AZeroRadiusKeepsTheKnobCentred) {
    auto so = std::make_shared<JoystickSO>();
    so->_radiusInsideCircle = 0;
    // A separate settings object is swapped in with radius 0. The direction must then be exactly
    // zero, with no invalid number from dividing by the radius.
    joystick->_joystickSo = so;
    Vector2 start = duel_testing::DuelTestLevel::kTouchStart;
    events().PointerDown(start);
    events().PointerMove(start + Vector2(40, 10));
    EXPECT_EQ(joystick->Direction(), Vector2(0));
    EXPECT_NEAR(glm::length(joystick->_insideCircle->anchoredPosition()), 0, 1e-4);
}

TEST_F(JoyStickFixture, EnablingAgainResetsATouchLeftInProgress) {
    Vector2 start = duel_testing::DuelTestLevel::kTouchStart;
    events().PointerDown(start);
    events().PointerMove(start + Vector2(40, 0));
    // No release is sent for the touch, so enabling itself has to clear the direction and hide the
    // ring. Otherwise a new turn would begin with the old drag.
    joystick->EnableJoystick();
    EXPECT_EQ(joystick->Direction(), Vector2(0));
    EXPECT_EQ(joystick->JoystickDirection(), Vector2(0));
    EXPECT_FALSE(joystick->IsActive());
    EXPECT_FALSE(joystick->_outsideCircle->gameObject().activeSelf());
}

TEST_F(JoyStickFixture, ADisabledJoystickTakesNoTouch) {
    // Disabling takes effect at once; no frame runs before the touch.
    joystick->DisableJoystick();
    events().PointerDown(duel_testing::DuelTestLevel::kTouchStart);
    EXPECT_EQ(downs, 0);
}

}  // namespace
