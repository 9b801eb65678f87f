/*
 * Puts routines, clones, frames and Refs through destruction at awkward moments and checks what is
 * left of them. Worker supplies the coroutines and reports through a Counters block that belongs
 * to the test, so the numbers can be read after the Worker is gone. The routine tests start a
 * routine, end one of its owners and then step a few frames, which gives a routine wrongly kept
 * the chance to resume and be counted. The later tests do the same for an Awake pass, for requests
 * made in the middle of a frame and for a Ref that has lost its object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "support/TestWorld.h"

// What the core promises about lifetimes, each seen broken once under the sanitizers: routines end
// with their owners, clones and scene loads survive hooks that destroy things, a dead Ref says so.
using namespace engine;
using testing_support::TestWorld;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature. The check sits in an #if of its own because
// a preprocessor without __has_feature could not parse the call beside the defined test.
#define ARCHER_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC predefines a macro instead. If both branches apply, the two definitions are identical, which
// the language allows.
#define ARCHER_TEST_ASAN 1
#endif

namespace {

struct Counters {
    int resumed = 0;     // steps taken after a wait
    int parentDone = 0;  // the awaiting routine went on after its child
};

// Its routines are member coroutines, so their frames hold a this pointer into the component.
// Resuming one after the component is destroyed would touch freed memory.
class Worker : public Behaviour {
public:
    explicit Worker(Counters* c) : counters(c) {}
    Counters* counters;
    int steps = 0;

    // Before its first wait it ends its own owner in the way given.
    Routine EndsItselfFirst(std::function<void(Worker&)> end) {
        // May destroy this Worker. The function is a by-value parameter, so it lives in the
        // coroutine frame and not in the component, and no member is touched between this call and
        // the wait.
        end(*this);
        co_await NextFrame{};
        ++counters->resumed;
    }

    Routine Child() {
        co_await NextFrame{};
        ++steps;  // its owner's memory: must never run once the owner is gone
        ++counters->resumed;
        // A second wait after the counted step: the child has to be resumed twice before the
        // routine awaiting it goes on.
        co_await NextFrame{};
    }

    Routine AwaitChildOf(Worker* other) {
        // The child is awaited inline and not started with StartRoutine, so one chain now depends
        // on two owners, this component and the other.
        co_await other->Child();
        ++counters->parentDone;
    }

    Routine LeakLocal(int** out) {
        // Used across a wait, so it lives in the coroutine frame and not on the stack; its address
        // shows what becomes of the frame.
        int local = 0;
        *out = &local;
        // Has no end of its own, so the routine is still suspended when the test stops it.
        for (;;)
            co_await NextFrame{};
    }
};

}  // namespace

TEST(RoutineLifetime, ARoutineThatEndsItsOwnerBeforeItsFirstWaitStopsThere) {
    struct Case {
        const char* name;
        std::function<void(Worker&)> end;
    };
    const Case cases[] = {
        {"destroys its object", [](Worker& w) { DestroyImmediate(&w.gameObject()); }},
        {"destroys itself", [](Worker& w) { DestroyImmediate(&w); }},
        {"deactivates its object", [](Worker& w) { w.gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counters counters;
        TestWorld world;
        auto* worker = GameObject::Create("worker")->AddComponent<Worker>(&counters);
        // The worker pointer may dangle once this returns, so the checks below go through the
        // handle, the counters and the runtime.
        RoutineHandle handle = worker->StartRoutine(worker->EndsItselfFirst(c.end));
        // Already false with no frame run: the body goes as far as its first wait inside
        // StartRoutine, and the owner's end is noticed there.
        EXPECT_FALSE(handle.IsRunning());
        world.RunFrames(3);
        EXPECT_EQ(counters.resumed, 0);
        EXPECT_EQ(world.runtime.routineCount(), 0u);
    }
}

TEST(RoutineLifetime, AnInlineRoutineOfAnotherComponentEndsTheChainWhenEitherOwnerGoes) {
    struct Case {
        const char* name;
        bool destroyWorker;  // else the awaiting component goes
    };
    for (const Case& c :
         {Case{"the child's owner is destroyed", true}, Case{"the caller is destroyed", false}}) {
        SCOPED_TRACE(c.name);
        Counters counters;
        TestWorld world;
        auto* caller = GameObject::Create("caller")->AddComponent<Worker>(&counters);
        auto* worker = GameObject::Create("worker")->AddComponent<Worker>(&counters);
        RoutineHandle handle = caller->StartRoutine(caller->AwaitChildOf(worker));
        // The chain must really be waiting in the child here, or the destruction below would prove
        // nothing.
        ASSERT_TRUE(handle.IsRunning());
        DestroyImmediate(c.destroyWorker ? &worker->gameObject() : &caller->gameObject());
        world.RunFrames(3);
        EXPECT_EQ(counters.resumed, 0);
        EXPECT_EQ(counters.parentDone, 0);
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_EQ(world.runtime.routineCount(), 0u);
        EXPECT_TRUE(world.log.errors.empty()) << "an owner's end stops its routines quietly";
    }
}

TEST(RoutineLifetime, AnInlineRoutineOfALiveComponentRunsToItsEnd) {
    Counters counters;
    TestWorld world;
    auto* caller = GameObject::Create("caller")->AddComponent<Worker>(&counters);
    auto* worker = GameObject::Create("worker")->AddComponent<Worker>(&counters);
    caller->StartRoutine(caller->AwaitChildOf(worker));
    // The child waits twice, so three frames are enough for it to finish and for the caller to go
    // on after it.
    world.RunFrames(3);
    EXPECT_EQ(worker->steps, 1);
    EXPECT_EQ(counters.parentDone, 1);
}

#ifdef ARCHER_TEST_ASAN
// The body runs inside EXPECT_DEATH, so the fatal write happens in a child process. The report
// expected is use-after-poison and not heap-use-after-free, so the stopped frame's memory has to
// be marked as poisoned.
TEST(RoutineLifetimeDeathTest, AStoppedRoutinesFrameIsPoisonedForTheSanitizer) {
    EXPECT_DEATH(
        {
            Counters counters;
            TestWorld world;
            auto* worker = GameObject::Create("worker")->AddComponent<Worker>(&counters);
            int* local = nullptr;
            RoutineHandle handle = worker->StartRoutine(worker->LeakLocal(&local));
            handle.Stop();
            world.RunFrames(1);
            *local = 1;
        },
        "AddressSanitizer: use-after-poison");
}
#endif

TEST(CloneLifetime, ACloneWhoseAwakeDestroysItsRootComesBackNull) {
    struct Vanisher : Behaviour {
        void Awake() override { DestroyImmediate(&gameObject()); }
    };
    TestWorld world;
    // Root and child both carry a Vanisher, so whichever wakes first, objects vanish under the
    // pass that is waking the clone.
    Prefab<> prefab("Vanishing", [] {
        auto* root = GameObject::Create("Vanishing");
        GameObject::Create("Child", root->transform())->AddComponent<Vanisher>();
        root->AddComponent<Vanisher>();
        return root;
    });
    EXPECT_EQ(Instantiate(prefab), nullptr);
    EXPECT_EQ(world.runtime.objectCount(), 0u);
}

TEST(FrameLifetime, QuitAndSceneLoadsAskedForInsideAFrameHappenAtItsEnd) {
    struct Asker : Behaviour {
        std::function<void()> ask;
        bool askInUpdate = false;
        std::string* seen;  // what the asker saw right after asking (it outlives nothing)
        int* after;
        void Update() override {
            if (!askInUpdate) return;
            // Cleared before asking, so the second frame does not ask again.
            askInUpdate = false;
            Act();
        }
        Routine AskInRoutine() {
            // The test starts the routine outside a frame; this wait moves the request into one.
            co_await NextFrame{};
            Act();
            // Leaves the routine suspended when the load or quit comes, so it has to end with its
            // owner. The routine count at the end of the test checks that.
            co_await NextFrame{};
        }
        void Act() {
            ask();
            // Still this component's memory and scene: the load or quit has not happened yet.
            *seen = gameObject().scene().name() + (Runtime::Current().hasQuit() ? " quit" : "");
            ++*after;
        }
    };
    struct Case {
        const char* name;
        bool fromRoutine;
        std::function<void(Runtime&)> ask;
        std::function<void(Runtime&)> check;
    };
    const Case cases[] = {
        {"Quit from a routine", true, [](Runtime& r) { r.Quit(); },
         [](Runtime& r) { EXPECT_TRUE(r.hasQuit()); }},
        {"Quit from Update", false, [](Runtime& r) { r.Quit(); },
         [](Runtime& r) { EXPECT_TRUE(r.hasQuit()); }},
        {"LoadSceneNow from a routine", true, [](Runtime& r) { EXPECT_TRUE(r.LoadSceneNow(1)); },
         [](Runtime& r) { EXPECT_EQ(r.activeScene().name(), "Next"); }},
        {"LoadSceneNow from Update", false, [](Runtime& r) { EXPECT_TRUE(r.LoadSceneNow(1)); },
         [](Runtime& r) { EXPECT_EQ(r.activeScene().name(), "Next"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        int after = 0;
        TestWorld world;
        // A scene's place in the list is its build index: First is 0 and Next, the one the cases
        // ask for, is 1.
        world.runtime.SetBuildList({{"First",
                                     [&] {
                                         auto* a = GameObject::Create("asker")->AddComponent<Asker>();
                                         a->ask = [&world, &c] { c.ask(world.runtime); };
                                         a->seen = &seen;
                                         a->after = &after;
                                         a->askInUpdate = !c.fromRoutine;
                                     }},
                                    {"Next", [] { GameObject::Create("next"); }}});
        ASSERT_TRUE(world.runtime.LoadSceneNow(0));
        if (c.fromRoutine) {
            Asker* asker = nullptr;
            // The scene's build function hands nothing back, so the asker is looked up among the
            // runtime's objects.
            world.runtime.ForEachObject(false, [&](GameObject& o) {
                if (!asker) asker = o.GetComponent<Asker>();
            });
            ASSERT_NE(asker, nullptr);
            asker->StartRoutine(asker->AskInRoutine());
        }
        world.RunFrames(2);
        // Exactly the old scene's name without the quit suffix: neither request had taken effect
        // when the asker looked.
        EXPECT_EQ(seen, "First");
        EXPECT_EQ(after, 1);
        c.check(world.runtime);
        world.RunFrames(1);
        EXPECT_EQ(world.runtime.routineCount(), 0u);
    }
}

TEST(RefLifetime, UsingARefToADestroyedObjectNamesTheTypeAndTheCallSite) {
    TestWorld world;
    Counters counters;
    Ref<Worker> ref(GameObject::Create("worker")->AddComponent<Worker>(&counters));
    DestroyImmediate(&ref.get()->gameObject());
    EXPECT_EQ(ref.get(), nullptr) << "get() and the null test stay quiet";
    EXPECT_FALSE(ref);
    // The build decides what a dead Ref does on use: either the process ends with the message, or
    // the message is logged and a null pointer comes back.
    if (detail::DeadRefStops()) {
        EXPECT_DEATH(ref->steps = 1, "Ref<.*Worker> used after its object was destroyed, in ");
    } else {
        // Called by name, so the null result can be compared without being dereferenced.
        EXPECT_EQ(ref.operator->(), nullptr);
        EXPECT_TRUE(world.log.Contains("Ref<")) << "release builds log it before the crash";
        EXPECT_TRUE(world.log.Contains("Worker> used after its object was destroyed, in "));
    }
}
