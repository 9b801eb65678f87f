/*
 * Makes hooks, event handlers and routines throw, and checks the text and number of logged errors.
 * A Bystander on a second object shows that the rest of the frame still ran, through its update
 * count or its own endless routine.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "support/TestWorld.h"

// A failure stays where it happens: logged with the object's name, only that call abandoned.
using namespace engine;
using testing_support::TestWorld;

namespace {

class Thrower : public Behaviour {
public:
    std::string hook;  // the one that throws
    int updates = 0;

    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void Start() override { Maybe("Start"); }
    void FixedUpdate() override { Maybe("FixedUpdate"); }
    void Update() override {
        // Counted before the throw, so a frame in which Update fails still adds one.
        ++updates;
        Maybe("Update");
    }
    void LateUpdate() override { Maybe("LateUpdate"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }

    // Waits one frame first, so the exception comes when a frame resumes the routine, not inside
    // StartRoutine.
    Routine Failing() {
        co_await NextFrame{};
        throw std::runtime_error("no record");
    }
    // A routine whose wait's condition throws on its second look.
    Routine FailingWait(bool until) {
        // Lives in the coroutine's frame, so the reference held by the condition stays valid while
        // the routine is suspended.
        int looks = 0;
        // The first look returns false and the wait goes on; the second throws. WaitWhile gets the
        // negated result, so it too keeps waiting after the first look.
        auto condition = [&looks] {
            if (++looks == 2) throw std::runtime_error("no record");
            return false;
        };
        if (until)
            co_await WaitUntil{condition};
        else
            co_await WaitWhile{[&] { return !condition(); }};
    }

private:
    void Maybe(const char* name) {
        if (hook == name) throw std::runtime_error("no record");
    }
};

// Runs after the thrower in every frame: proof that the frame went on.
class Bystander : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
    Routine Waiting() {
        for (;;)
            co_await NextFrame{};
    }
    // The failing routine belongs to the thrower but runs inside one that the bystander started,
    // which sets the owner apart from the starter.
    Routine AwaitsInline(Thrower* thrower) { co_await thrower->Failing(); }
};

}  // namespace

TEST(Failures, AThrowingHookIsLoggedWithItsObjectAndTheFrameGoesOn) {
    for (const char* hook :
         {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(hook);
        TestWorld world(1234, 0.02f);
        // Added to a built object, so its Awake runs when the hook is already set.
        world.runtime.BeginBuild();
        auto* thrower = GameObject::Create("thrower")->AddComponent<Thrower>();
        thrower->hook = hook;
        world.runtime.EndBuild();
        auto* bystander = GameObject::Create("bystander")->AddComponent<Bystander>();
        world.RunFrames(3);
        // Switching off and on runs OnDisable and OnEnable, and Destroy with the next frame brings
        // OnDestroy, so each hook in the list gets its turn.
        thrower->gameObject().SetActive(false);
        thrower->gameObject().SetActive(true);
        Destroy(&thrower->gameObject());
        world.RunFrames(1);
        EXPECT_TRUE(world.log.Contains(std::string("'thrower': ") + hook + " failed: no record"))
            << (world.log.errors.empty() ? "" : world.log.errors.front());
        // Three frames before the toggling and one after it, with none lost to the failure.
        EXPECT_EQ(bystander->updates, 4);
    }
}

TEST(Failures, AThrowingHandlerIsLoggedAndTheLaterHandlersStillRun) {
    TestWorld world;
    auto* owner = GameObject::Create("listener")->AddComponent<Bystander>();
    Event<int> changed;
    int heard = 0;
    // Subscribed with an owner, so the log can name the object the handler belongs to.
    changed.Subscribe(owner, [](int) { throw std::runtime_error("no record"); });
    changed.Subscribe([&](int value) { heard += value; });
    changed.Raise(2);
    changed.Raise(3);
    EXPECT_EQ(heard, 5);
    // One error for each raise: a handler that throws stays subscribed and is called again.
    EXPECT_EQ(world.log.errors.size(), 2u);
    EXPECT_TRUE(world.log.Contains("'listener': event handler failed: no record"));
}

TEST(Failures, AThrowingRoutineEndsAloneAndItsOwnerGoesOn) {
    // The routine's body, or the condition of the wait it is in (looked at by the frame's pass), or
    // its body awaited inline by another component's routine: the report names the frame's owner.
    for (const char* where : {"body", "WaitUntil", "WaitWhile", "inline"}) {
        SCOPED_TRACE(where);
        TestWorld world;
        auto* thrower = GameObject::Create("thrower")->AddComponent<Thrower>();
        auto* bystander = GameObject::Create("bystander")->AddComponent<Bystander>();
        const std::string w = where;
        RoutineHandle failing =
            w == "inline" ? bystander->StartRoutine(bystander->AwaitsInline(thrower))
                          : thrower->StartRoutine(w == "body" ? thrower->Failing()
                                                              : thrower->FailingWait(w == "WaitUntil"));
        RoutineHandle other = bystander->StartRoutine(bystander->Waiting());
        // Enough for each case: the body throws on its first resume, and the conditions throw on
        // their second look.
        world.RunFrames(3);
        EXPECT_FALSE(failing.IsRunning());
        EXPECT_TRUE(other.IsRunning());
        EXPECT_TRUE(world.log.Contains("'thrower': routine failed: no record"));
        // A failed routine is not resumed, so the later frames add no second report.
        EXPECT_EQ(world.log.errors.size(), 1u);
        EXPECT_EQ(thrower->updates, 3);
        EXPECT_EQ(bystander->updates, 3);
        // Only the bystander's endless routine is left; the failed one is no longer counted.
        EXPECT_EQ(world.runtime.routineCount(), 1u);
    }
}

TEST(Failures, AHookThatDestroysItsOwnObjectBeforeThrowingIsStillReported) {
    struct SelfEnder : Behaviour {
        void Update() override {
            // The object and its name are gone before the throw, so the report has to use a
            // placeholder in place of the name.
            DestroyImmediate(&gameObject());
            throw std::runtime_error("no record");
        }
    };
    TestWorld world;
    GameObject::Create("ender")->AddComponent<SelfEnder>();
    auto* bystander = GameObject::Create("bystander")->AddComponent<Bystander>();
    world.RunFrames(2);
    EXPECT_TRUE(world.log.Contains("'(destroyed object)': Update failed: no record"));
    // The bystander is updated in both frames, including the one in which the other object
    // destroyed itself.
    EXPECT_EQ(bystander->updates, 2);
}
