/*
 * Plays single-state controllers on a test humanoid and checks which clip events reach receivers,
 * how often, and on which object. The usual test builds the rig, adds an EventRecorder to an
 * object, steps the world by whole frames and then reads the strings the recorder kept. Frame
 * length is chosen through TestWorld, so one frame can jump over one event or several. The
 * recorder's hook also lets a handler change the world while events are still being delivered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HumanoidRig.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace {

using engine::Animator;
using engine::AnimatorController;

std::filesystem::path DataDir() {
    return testing_support::SourceDir() / "tests/platform/animation/data";
}

// Takes "InvokeEvent" calls the way a game's event retranslator does, and records them.
class EventRecorder : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    bool OnAnimationEvent(std::string_view function, std::string_view argument) override {
        if (function != "InvokeEvent") return false;
        // The argument is copied into a string before the hook runs, so the entry is there even
        // when the hook destroys the animator.
        received.emplace_back(argument);
        if (onEvent) onEvent(argument);
        return true;
    }
    std::vector<std::string> received;
    std::function<void(std::string_view)> onEvent;
};

std::shared_ptr<const AnimatorController> SingleState(const char* clip) {
    // The clip name is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
    // With one state and no transitions, nothing but this clip can play.
    return AnimatorController::Parse(
        std::string(R"({"layers": [{"states": [{"name": "S", "clip": ")") + clip + R"("}]}]})", "single.json",
        DataDir());
}

// The cases stay clear of the event time itself: 29 frames of 1/60 s end at 0.483 s and 31 at
// 0.517 s, so rounding in the summed time cannot decide the result.
TEST(AnimationEvents, FireOncePerPassWhateverTheFrameLength) {
    struct Case {
        float frameSeconds;
        int frames;
        int expected;
    };
    // The event sits at 0.5 s of a 1 s loop.
    const Case cases[] = {
        {1.0f, 1, 1},                          // one long frame passes over it
        {1.0f, 2, 2},                          // and the next loop passes it again
        {2.5f, 1, 3},                          // one frame spanning 0.5, 1.5 and 2.5
        {1.0f / 60.0f, 29, 0},                 // not yet reached
        {1.0f / 60.0f, 31, 1}, {0.25f, 7, 2},  // 0.5 and 1.5 s, across the loop wrap
    };
    for (const Case& c : cases) {
        testing_support::TestWorld world(1234, c.frameSeconds);
        // The limit must exceed the longest frame used here, 2.5 s; a shortened frame would pass
        // fewer events than expected.
        world.runtime.maximumDeltaTime = 10;
        Animator* animator = testing_support::BuildHumanoid("Archer", {0, 0, 0}, SingleState("tick.json"));
        auto* recorder = animator->gameObject().AddComponent<EventRecorder>();
        world.RunFrames(c.frames);
        EXPECT_EQ(static_cast<int>(recorder->received.size()), c.expected)
            << c.frames << " frames of " << c.frameSeconds << " s";
        for (const auto& key : recorder->received)
            EXPECT_EQ(key, "TouchBowstring");
    }
}

TEST(AnimationEvents, NonLoopingClipFiresItsStartAndEndEventsOnce) {
    testing_support::TestWorld world;
    Animator* animator = testing_support::BuildHumanoid("Archer", {0, 0, 0}, SingleState("shot.json"));
    auto* recorder = animator->gameObject().AddComponent<EventRecorder>();
    // This is 2 s at 60 frames a second. An end event that fired again while the finished clip
    // holds would add a third entry.
    world.RunFrames(120);
    EXPECT_EQ(recorder->received, (std::vector<std::string>{"StartShot", "EndRecoil"}));
}

TEST(AnimationEvents, GoOnlyToReceiversOnTheAnimatorsOwnObject) {
    testing_support::TestWorld world(1234, 1.0f);
    world.runtime.maximumDeltaTime = 10;
    Animator* animator = testing_support::BuildHumanoid("Archer", {0, 0, 0}, SingleState("tick.json"));
    auto* own = animator->gameObject().AddComponent<EventRecorder>();
    auto* second = animator->gameObject().AddComponent<EventRecorder>();
    // The hips are a child of the animator's object, so this recorder would fill if events
    // travelled down the hierarchy.
    auto* onBone =
        animator->GetBoneTransform(engine::HumanBodyBones::Hips)->gameObject().AddComponent<EventRecorder>();
    world.RunFrames(1);
    EXPECT_EQ(own->received.size(), 1u);
    EXPECT_EQ(second->received.size(), 1u);
    EXPECT_TRUE(onBone->received.empty());
    EXPECT_TRUE(world.log.errors.empty());
}

TEST(AnimationEvents, EventWithoutReceiverIsLoggedAsAnError) {
    testing_support::TestWorld world(1234, 1.0f);
    world.runtime.maximumDeltaTime = 10;
    testing_support::BuildHumanoid("Archer", {0, 0, 0}, SingleState("tick.json"));
    world.RunFrames(1);
    EXPECT_TRUE(world.log.Contains("AnimationEvent 'InvokeEvent' on 'Archer' has no receiver"));
}

TEST(AnimationEvents, HandlerMayDestroyTheAnimatorMidPass) {
    testing_support::TestWorld world(1234, 2.5f);
    world.runtime.maximumDeltaTime = 10;
    Animator* animator = testing_support::BuildHumanoid("Archer", {0, 0, 0}, SingleState("tick.json"));
    auto* recorder = animator->gameObject().AddComponent<EventRecorder>();
    // Taken now because the handler destroys the animator, after which the pointer to it must not
    // be used to reach the object.
    engine::GameObject* object = &animator->gameObject();
    recorder->onEvent = [&](std::string_view) { world.runtime.DestroyImmediate(animator); };
    world.RunFrames(1);
    EXPECT_EQ(recorder->received.size(), 1u) << "the passes after the animator went are dropped";
    EXPECT_TRUE(object->IsAlive());
}

}  // namespace
