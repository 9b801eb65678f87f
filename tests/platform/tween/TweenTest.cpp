/*
 * Steps tweens through simulated frames and checks the values they write, the moment their
 * completions fire and the ways they can be ended early. A test starts tweens through the static
 * Tween functions, advances the fixture's world by a number of frames, then compares exact values
 * at the end of a duration and near ones on the way. Locals reached by getters, setters and
 * completions are captured by reference, so they have to stay alive while the world is stepped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// 1/60 s frames: 30 frames are half a second, 60 a second.
class TweenTest : public ::testing::Test {
protected:
    TestWorld world;
    GameObject* object = GameObject::Create("tweened");
    Transform& transform = object->transform();
};

}  // namespace

TEST_F(TweenTest, ReachesItsEndValueExactlyAtItsDurationAndCompletesOnce) {
    int completions = 0;
    // Values for which start + (end - start) * 1 misses the end by a rounding step.
    transform.SetLocalPosition({0.7f, 1.3f, 0.3f});
    const Vector3 end(0.1f, -0.3f, 0.9f);
    Tween tween = Tween::LocalMove(transform, end, 0.5f).OnComplete([&] { ++completions; });

    world.RunFrames(29);
    EXPECT_NE(transform.localPosition(), end);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completions, 0);

    world.RunFrames(1);
    EXPECT_EQ(transform.localPosition(), end);  // bit for bit, not nearly
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());

    world.RunFrames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(transform.localPosition(), end);
}

TEST_F(TweenTest, FollowsItsEasingBetweenStartAndEnd) {
    float value = 0;
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f);
    // With no SetEase the default curve applies: at t = 0.5 it gives 1 - (1 - 0.5)^2 = 0.75, so
    // 7.5 of 10.
    world.RunFrames(30);
    EXPECT_NEAR(value, 7.5f, 1e-3f);  // out-quad at half time

    // The first tween still has half a second to run on the same value. The expected 7.5 * 0.75 =
    // 5.625 holds if this one takes 7.5 as its start and its writes land after the first one's in
    // a frame.
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    world.RunFrames(15);
    EXPECT_NEAR(value, 7.5f * 0.75f, 1e-3f);
}

TEST_F(TweenTest, SingleAxisMoveLeavesTheOtherAxesToOthers) {
    transform.SetLocalPosition({1, 2, -0.5f});
    Tween::LocalMoveZ(transform, 0, 0.25f);
    world.RunFrames(5);
    // Replaces x and y in the middle of the move but keeps the current z; a tween that wrote back
    // the whole vector would restore 1 and 2.
    transform.SetLocalPosition({4, 5, transform.localPosition().z});
    world.RunFrames(20);
    EXPECT_EQ(transform.localPosition(), Vector3(4, 5, 0));

    Tween::LocalMoveY(transform, -3, 0.1f);
    Tween::LocalMoveX(transform, 8, 0.1f);
    world.RunFrames(6);
    EXPECT_EQ(transform.localPosition(), Vector3(8, -3, 0));
}

TEST_F(TweenTest, ScalesToItsEnd) {
    transform.SetLocalScale(Vector3(0));
    Tween::LocalScale(transform, 1.0f, 0.15f);
    world.RunFrames(9);
    EXPECT_EQ(transform.localScale(), Vector3(1));
}

TEST_F(TweenTest, KilledTweenStopsWhereItIsAndCallsNothing) {
    int completions = 0;
    Tween tween = Tween::LocalMoveX(transform, 10, 1.0f).OnComplete([&] { ++completions; });
    world.RunFrames(10);
    float where = transform.localPosition().x;
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    world.RunFrames(120);
    EXPECT_EQ(transform.localPosition().x, where);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    int completions = 0;
    Tween tween = Tween::LocalMoveX(transform, 10, 1.0f).OnComplete([&] { ++completions; });
    world.RunFrames(10);
    // Passing true writes the end value and calls the completion inside Kill itself: no frame runs
    // before the checks.
    tween.Kill(true);
    EXPECT_EQ(transform.localPosition().x, 10.0f);
    EXPECT_EQ(completions, 1);
    tween.Kill(true);
    world.RunFrames(120);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillTweensOfEndsOnlyThatTargetsTweens) {
    GameObject* other = GameObject::Create("other");
    int completions = 0;
    Tween::LocalMoveX(transform, 10, 1.0f).OnComplete([&] { ++completions; });
    Tween::LocalScale(transform, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    Tween kept = Tween::LocalMoveX(other->transform(), 10, 1.0f);

    // The result is the number of tweens ended: the move and the scale of this transform, not the
    // move of the other object.
    EXPECT_EQ(Tween::KillTweensOf(transform), 2);
    world.RunFrames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(transform.localPosition().x, 0.0f);
    EXPECT_EQ(other->transform().localPosition().x, 10.0f);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTimeIsFrozen) {
    Time::SetTimeScale(0);
    GameObject* frozen = GameObject::Create("frozen");
    transform.SetLocalScale(Vector3(0));
    frozen->transform().SetLocalScale(Vector3(0));
    int completions = 0;
    // SetUpdate(true) puts the tween on unscaled time, so its 9 frames count although the time
    // scale is 0.
    Tween::LocalScale(transform, 1.0f, 0.15f).SetEase(Ease::InQuad).SetUpdate(true).OnComplete([&] {
        ++completions;
    });
    Tween scaled = Tween::LocalScale(frozen->transform(), 1.0f, 0.15f);

    world.RunFrames(9);
    EXPECT_EQ(transform.localScale(), Vector3(1));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(frozen->transform().localScale(), Vector3(0));
    EXPECT_TRUE(scaled.IsActive());
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsSilently) {
    int completions = 0;
    Tween tween = Tween::LocalMoveX(transform, 10, 0.5f).OnComplete([&] { ++completions; });
    float value = 0;
    GameObject* owner = GameObject::Create("owner");
    // This overload ties the tween to owner; the getter and setter alone would give the runner no
    // object whose destruction could end it.
    Tween bound = Tween::To(
                      *owner, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f)
                      .OnComplete([&] { ++completions; });
    world.RunFrames(5);
    Destroy(object);
    Destroy(owner);
    world.RunFrames(60);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(bound.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_LT(value, 1.0f);
    EXPECT_TRUE(world.log.errors.empty());
    tween.Kill(true);  // on a finished tween: nothing
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, RotationTurnsTheShortestWay) {
    struct Case {
        float fromYaw, toYaw, midYaw;
    };
    // The midpoint sits on the short arc, across 0 where that is shorter.
    const Case cases[] = {{350, 10, 0}, {10, 350, 0}, {-170, 170, 180}, {30, 90, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromYaw) + " -> " + std::to_string(c.toYaw));
        transform.SetLocalRotation(Math::Euler(0, c.fromYaw, 0));
        // Going from 350 to 10 is 20 degrees across 0; interpolating the plain yaw numbers would
        // pass through 180 instead.
        Tween::LocalRotate(transform, Vector3(0, c.toYaw, 0), 1.0f).SetEase(Ease::Linear);
        world.RunFrames(30);
        EXPECT_LT(Math::Angle(transform.localRotation(), Math::Euler(0, c.midYaw, 0)), 0.01f);
        world.RunFrames(30);
        EXPECT_LT(Math::Angle(transform.localRotation(), Math::Euler(0, c.toYaw, 0)), 1e-3f);
    }
}

TEST_F(TweenTest, RotationShortestWayHoldsForAnOppositeSignedStart) {
    // -q and q are the same rotation; starting from the far sign must not swing the long way round.
    transform.SetLocalRotation(-Math::Euler(30, 0, 0));
    // From 30 to -30 the short arc passes through no rotation at half time. The two quaternions
    // have a negative dot product here, so blending them as they stand would follow the 300 degree
    // arc.
    Tween::LocalRotate(transform, Vector3(-30, 0, 0), 0.5f).SetEase(Ease::Linear);
    world.RunFrames(15);
    EXPECT_LT(Math::Angle(transform.localRotation(), Math::Identity()), 0.01f);
}

TEST_F(TweenTest, CompletionMayChainTheNextTween) {
    // The pattern of a rocking pivot: each half swing starts the next from its completion.
    std::vector<float> ends;
    // A std::function lets the lambda call itself by name. Completions reach swing and ends by
    // reference during RunFrames, while angle is copied because the parameter is gone by then.
    std::function<void(float)> swing = [&](float angle) {
        Tween::LocalRotate(transform, Vector3(angle, 0, 0), 0.05f).OnComplete([&, angle] {
            ends.push_back(Math::DeltaAngle(0, transform.localEulerAngles().x));
            // 40 leads to 20 and 20 to 10, where 10 > 10 fails and the chain stops, giving three
            // ends.
            if (angle > 10) swing(angle / 2);
        });
    };
    swing(40);
    world.RunFrames(60);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_NEAR(ends[0], 40, 1e-3f);
    EXPECT_NEAR(ends[1], 20, 1e-3f);
    EXPECT_NEAR(ends[2], 10, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationLandsAtOnceAndCompletesOnTheNextUpdate) {
    float alpha = 0;
    int completions = 0;
    // The end value is written inside To, before OnComplete has attached its callback, which is
    // why the completion has to wait for an update.
    Tween::To([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 0).OnComplete([&] { ++completions; });
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(completions, 0);
    world.RunFrames(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheStartValueWhenItEnds) {
    float value = 0;
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 0.5f)
        .SetDelay(0.5f)
        .SetEase(Ease::Linear);
    world.RunFrames(15);
    EXPECT_EQ(value, 0.0f);
    value = 5;  // moved by someone else during the wait
    world.RunFrames(15);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    world.RunFrames(15);
    // Halfway from the 5 found after the delay to 10; a start read at creation would give 5 here.
    EXPECT_NEAR(value, 7.5f, 1e-3f);
    world.RunFrames(15);
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, FailingCompletionIsLoggedAndOtherTweensGoOn) {
    float value = 0;
    Tween::LocalMoveX(transform, 1, 0.1f).OnComplete([] { throw std::runtime_error("no window"); });
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.2f);
    world.RunFrames(12);
    // The exception is caught and logged under the target's name, so the second tween still gets
    // its 12 frames.
    EXPECT_TRUE(world.log.Contains("'tweened': tween completion failed: no window"));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, TweensMadeByACompletionStartOnTheNextFrame) {
    float value = 0;
    Tween::LocalMoveX(transform, 1, 1.0f / 60).OnComplete([&] {
        Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 2.0f / 60).SetEase(Ease::Linear);
    });
    world.RunFrames(1);
    // The new tween is not stepped in the frame that made it; otherwise one of its two frames
    // would be used up and the value would already be 0.5.
    EXPECT_EQ(value, 0.0f);
    world.RunFrames(1);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    world.RunFrames(1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(world.runtime.Service<TweenRunner>().runningCount(), 0u);
}
