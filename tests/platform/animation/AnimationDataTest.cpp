/*
 * Checks the JSON loaders for animation clips and animator controllers. Well-formed files are
 * loaded from disk and their fields, sampled poses and links between states are read back.
 * Malformed texts go straight to Parse, which must return null and log an error that holds both
 * the given source name and the problem. A LogCapture made inside the loop gathers the errors of
 * one case at a time.
 */
#include <gtest/gtest.h>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::HumanBodyBones;

std::filesystem::path DataDir() {
    return testing_support::SourceDir() / "tests/platform/animation/data";
}

TEST(AnimationClipData, ReadsKeysEventsAndLoopFlagAndInterpolatesBetweenKeys) {
    auto clip = AnimationClip::Load(DataDir() / "idle.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Idle");
    EXPECT_FLOAT_EQ(clip->length, 1.0f);
    EXPECT_TRUE(clip->loop);

    engine::Vector3 hips;
    // The sampler's result says whether the clip keys that bone; the sampled value comes back
    // through the last argument.
    ASSERT_TRUE(clip->SamplePosition(HumanBodyBones::Hips, 0.25f, hips));
    EXPECT_NEAR(hips.y, 0.99f, 1e-5f);

    engine::Quaternion arm;
    ASSERT_TRUE(clip->SampleRotation(HumanBodyBones::LeftUpperArm, 0.25f, arm));
    // Compares the angle between the two rotations and not their components, since quaternions of
    // opposite sign stand for the same rotation.
    EXPECT_NEAR(engine::Math::Angle(arm, engine::Math::Euler(0, 0, 55)), 0.0f, 0.05f);
    EXPECT_FALSE(clip->SampleRotation(HumanBodyBones::Head, 0.25f, arm)) << "the clip does not key the head";

    auto shot = AnimationClip::Load(DataDir() / "shot.json");
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(shot->loop);
    // Stops the test when the count is wrong, so that the index below stays in range.
    ASSERT_EQ(shot->events.size(), 2u);
    EXPECT_EQ(shot->events[1].functionName, "InvokeEvent");
    EXPECT_EQ(shot->events[1].stringParameter, "EndRecoil");
    EXPECT_FLOAT_EQ(shot->events[1].time, 0.4f);
}

TEST(AnimationClipData, RejectsBadClipsNamingTheSourceAndTheProblem) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // Positions in messages count from 0: 'position[1]' is the second key, whose time 0.2 comes
    // before the 0.5 ahead of it. A key starts with its time, so a rotation key needs five numbers
    // and [0, 0, 0, 1] is one short. An event at 1.5 lies outside a clip of length 1, and a
    // misspelt field is refused, not ignored.
    const Case cases[] = {
        {R"({"length": 1, "bones": {"Tail": {"euler": [[0, 0, 0, 0]]}}})",
         "'bones.Tail' is not a known bone"},
        {R"({"length": "long"})", "'length' must be a number"},
        {R"({"loop": true})", "'length' is missing"},
        {R"({"length": 0})", "'length' must be more than 0"},
        {R"({"length": 1, "events": [{"time": 1.5, "function": "F"}]})", "'events[0].time' is outside"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "'events[0].function' is missing"},
        {R"({"length": 1, "events": [{"time": 0.5, "function": "F", "argument": 3}]})",
         "'events[0].argument' must be a string"},
        {R"({"length": 1, "bones": {"Head": {"position": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}}})",
         "'bones.Head.position[1]' is earlier than the key before it"},
        {R"({"length": 1, "bones": {"Head": {"rotation": [[0, 0, 0, 1]]}}})",
         "'bones.Head.rotation[0]' must be [time, 4 numbers]"},
        {R"({"length": 1, "lenght": 2})", "'lenght' is not a known field"},
        {R"({"length": 1,)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(AnimationClip::Parse(c.text, "clips/bad.json"), nullptr) << c.text;
        // Exactly one error is expected for each bad clip, and the count is settled before
        // errors[0] is read.
        ASSERT_EQ(log.errors.size(), 1u) << c.text;
        EXPECT_NE(log.errors[0].find("clips/bad.json"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.problem), std::string::npos) << log.errors[0];
    }
}

// A file that cannot be opened follows the same path as bad content: a null result and a logged
// error, with nothing thrown to the caller.
TEST(AnimationClipData, MissingFileIsAnErrorNamingTheFile) {
    engine::LogCapture log;
    EXPECT_EQ(AnimationClip::Load(DataDir() / "nowhere.json"), nullptr);
    EXPECT_TRUE(log.Contains("nowhere.json: cannot be opened"));
}

TEST(AnimatorControllerData, ReadsParametersLayersStatesAndTransitions) {
    auto controller = AnimatorController::Load(DataDir() / "archer.json");
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->parameters.size(), 2u);
    EXPECT_EQ(controller->parameters[1].type, AnimatorController::ParameterType::Trigger);
    ASSERT_EQ(controller->layers.size(), 1u);
    const auto& layer = controller->layers[0];
    EXPECT_TRUE(layer.ikPass);
    ASSERT_EQ(layer.states.size(), 3u);
    // The state already holds its loaded clip, not just the clip's file name.
    EXPECT_EQ(layer.states[1].clip->name, "Aim");
    ASSERT_EQ(layer.anyStateTransitions.size(), 1u);
    // A transition stores its target as an index into the layer's states, so it can be compared
    // with what FindState returns; the next line uses such an index to pick the state itself.
    EXPECT_EQ(layer.anyStateTransitions[0].to, controller->FindState(0, "Hello"));
    const auto& back = layer.states[controller->FindState(0, "Hello")].transitions.at(0);
    EXPECT_TRUE(back.hasExitTime);
    EXPECT_FLOAT_EQ(back.exitTime, 1.0f);
}

TEST(AnimatorControllerData, RejectsBadControllersNamingTheSourceAndTheProblem) {
    // Wraps transitions in a controller that is otherwise well formed, with parameters Go and Hit
    // and states A and B, so that the transition is all there is to reject. Both clip names must
    // resolve in DataDir(), or loading would fail for another reason.
    auto layerWith = [](const std::string& transitions) {
        return R"({"parameters": [{"name": "Go", "type": "bool"}, {"name": "Hit", "type": "trigger"}],
                   "layers": [{"states": [{"name": "A", "clip": "idle.json"}, {"name": "B", "clip": "aim.json"}],
                               "transitions": [)" +
               transitions + "]}]}";
    };
    struct Case {
        // Owns its text, because layerWith returns a temporary string that a plain pointer would
        // outlast.
        std::string text;
        const char* problem;
    };
    // A transition must lead to a state of its own layer, and its conditions must name declared
    // parameters, with true or false as the value for a bool. It needs conditions or an exit time
    // to be able to fire, but from AnyState an exit time is refused. Clip paths are resolved
    // against the folder given to Parse and must not leave it.
    const Case cases[] = {
        {layerWith(R"({"from": "A", "to": "C", "conditions": [{"parameter": "Go", "value": true}]})"),
         "'layers[0].transitions[0].to' names no state of this layer ('C')"},
        {layerWith(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Run", "value": true}]})"),
         "names no parameter ('Run')"},
        {layerWith(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]})"),
         "'layers[0].transitions[0].conditions[0].value' is missing"},
        {layerWith(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Go", "value": "yes"}]})"),
         "must be true or false"},
        {layerWith(R"({"from": "A", "to": "B"})"), "needs conditions or an exit time"},
        {layerWith(R"({"from": "AnyState", "to": "B", "exitTime": 0.5})"),
         "cannot be used on a transition from AnyState"},
        {R"({"parameters": [{"name": "Go", "type": "float"}], "layers": []})",
         "must be \"bool\" or \"trigger\""},
        {R"({"layers": []})", "'layers' must hold at least one layer"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "missing.json"}]}]})", "could not be loaded"},
        // A clip path stays inside the clip folder.
        {R"({"layers": [{"states": [{"name": "A", "clip": "../../../../etc/passwd"}]}]})",
         "'layers[0].states[0].clip' '../../../../etc/passwd' climbs out of its folder"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "/dev/zero"}]}]})", "is an absolute path"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "idle.json", "speed": -1}]}]})",
         "'layers[0].states[0].speed' must not be negative"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(AnimatorController::Parse(c.text, "controllers/bad.json", DataDir()), nullptr) << c.text;
        ASSERT_FALSE(log.errors.empty()) << c.text;
        // More than one error is allowed here, unlike for clips: a clip that fails to load may log
        // its own error first, so the controller's message is looked for in the last one.
        const std::string& last = log.errors.back();
        EXPECT_NE(last.find("controllers/bad.json"), std::string::npos) << last;
        EXPECT_NE(last.find(c.problem), std::string::npos) << last;
    }
}

TEST(AnimatorControllerData, SampleControllerOfTheAssetsLoads) {
    engine::LogCapture log;
    EXPECT_NE(AnimatorController::Load(testing_support::SourceDir() / "assets/animation/sample/archer.json"),
              nullptr);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
