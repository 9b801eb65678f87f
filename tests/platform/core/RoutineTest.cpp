/*
 * Tests when routines run, wait, resume and end, and how many fixed physics steps a frame takes. A
 * test starts routines on a behaviour, advances a TestWorld by some frames, then compares a
 * journal or counters with the exact outcome. StartRoutine runs a routine at once up to its first
 * wait; later a pass over the running routines resumes it after Update, except that a wait for a
 * physics step resumes before Update. Routines are passed over in the order they were started,
 * which several tests depend on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;
using Journal = std::vector<std::string>;

namespace {

// Has a routine for each kind of wait, with journal entries around the wait that show on which
// side of Update it resumed. Calling such a method runs none of its body; that begins in
// StartRoutine.
class Runner : public Behaviour {
public:
    explicit Runner(Journal* j) : journal(j) {}
    Journal* journal;
    int counter = 0;

    void Update() override { journal->push_back("Update"); }

    Routine Steps() {
        journal->push_back("step 1");
        co_await NextFrame{};
        journal->push_back("step 2");
        co_await NextFrame{};
        journal->push_back("step 3");
    }

    Routine WaitForStep() {
        co_await NextPhysicsStep{};
        journal->push_back("after step");
    }

    Routine Seconds(float s) {
        co_await WaitSeconds{s};
        journal->push_back("seconds at frame " + std::to_string(Time::frameCount()));
    }

    Routine RealSeconds(float s) {
        co_await WaitRealSeconds{s};
        journal->push_back("real seconds");
    }

    Routine Inner() {
        journal->push_back("inner begins");
        co_await NextFrame{};
        journal->push_back("inner ends");
    }

    Routine Outer() {
        journal->push_back("outer begins");
        // Awaiting the Routine itself runs it as part of this one, unlike awaiting a
        // RoutineHandle, which waits for a routine that is already running by itself.
        co_await Inner();
        journal->push_back("outer ends");
    }

    Routine Counting() {
        // A local whose destructor proves the frame was freed, not leaked, when the routine stops.
        auto guard = std::shared_ptr<int>(new int(0), [this](int* p) {
            delete p;
            journal->push_back("frame freed");
        });
        for (;;) {
            ++counter;
            co_await NextFrame{};
        }
    }

    // Only the pointer is kept in the coroutine's frame, so the bool must live as long as the
    // wait.
    Routine Until(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        journal->push_back("condition met");
    }

    Routine AwaitHandle(RoutineHandle other) {
        co_await other;
        journal->push_back("other ended");
    }
};

// Starts its routine from its first Update, before that frame's routine pass.
class StartsInUpdate : public Runner {
public:
    using Runner::Runner;
    void Update() override {
        Runner::Update();
        // Step 1 is written inside this call, after the base class has written this frame's Update
        // entry.
        if (!begun) StartRoutine(Steps());
        begun = true;
    }
    bool begun = false;
};

// Its acting routine does `act` once, on its first frame after starting; from an inline-awaited
// routine or its own top frame.
class Conductor : public Behaviour {
public:
    explicit Conductor(Journal* j) : journal(j) {}
    Journal* journal;
    std::function<void()> act;

    // The name is taken by value because a coroutine stores its parameters in its frame; a
    // reference to the caller's temporary would dangle after the first wait.
    Routine Ticking(std::string name) {
        auto guard = std::shared_ptr<int>(new int(0), [j = journal, name](int* p) {
            delete p;
            j->push_back(name + " freed");
        });
        for (;;) {
            journal->push_back(name);
            co_await NextFrame{};
        }
    }
    Routine ActsOnce() {
        co_await NextFrame{};
        // Runs in the middle of the pass over the routines, so whatever it stops or starts changes
        // the list being walked.
        act();
        // Keeps the actor alive after its act, so that its own ending does not add to the effect
        // being tested.
        for (;;)
            co_await NextFrame{};
    }
    Routine ActsOnceInline() { co_await ActsOnce(); }
};

// Begins a wait of a routine from inside a frame's routine pass, on the second frame (a routine started
// between frames is first resumed by another path), between two routines that tick every frame: one
// waiting for the next frame, one that waits no time after every other frame's wait, which the pass
// then settles anew.
class PassWaiter : public Behaviour {
public:
    explicit PassWaiter(Journal* j) : journal(j) {}
    Journal* journal;
    int ticks[2] = {};

    Routine Ticks() {
        for (;;) {
            ++ticks[0];
            co_await NextFrame{};
        }
    }
    // Both waits cost one frame, since a wait of 0 seconds also resumes in the next frame's pass
    // and not at once. The count therefore rises by one a frame, as in Ticks.
    Routine TicksWaitingNoTimeToo() {
        for (;;) {
            ++ticks[1];
            co_await NextFrame{};
            ++ticks[1];
            co_await WaitSeconds{0};
        }
    }
    // Being a template, it takes durations, conditions, handles and whole routines down the same
    // path. Started before frame 1, it is resumed in frames 1 and 2 and so begins the given wait
    // in the pass of frame 2.
    template <class Wait>
    Routine AfterAFrame(std::string name, Wait wait) {
        co_await NextFrame{};
        co_await NextFrame{};
        co_await wait;
        journal->push_back(name + " at frame " + std::to_string(Time::frameCount()));
    }
    // The co_return makes this a coroutine although it never waits, so the one awaiting it carries
    // on in the same pass.
    Routine EndsAtOnce() { co_return; }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i)
            co_await NextFrame{};
    }
};

struct Fixture {
    Journal journal;  // outlives the world, whose teardown still runs hooks
    TestWorld world;
    // Comes last because members are built in order and Create needs the world above. The pointer
    // is left dangling once a test destroys the component.
    Runner* runner = GameObject::Create("runner")->AddComponent<Runner>(&journal);
};

}  // namespace

TEST(Routines, RunToTheirFirstWaitInsideTheStartCallThenResumeAfterUpdate) {
    Fixture f;
    f.runner->StartRoutine(f.runner->Steps());
    EXPECT_EQ(f.journal, (Journal{"step 1"}));
    f.world.RunFrames(2);
    // In each frame Update comes first and the routine after it, one step per frame.
    EXPECT_EQ(f.journal, (Journal{"step 1", "Update", "step 2", "Update", "step 3"}));
}

TEST(Routines, ARoutineStartedInsideAFrameWaitsForTheNextOne) {
    Journal journal;
    TestWorld world;
    GameObject::Create("starter")->AddComponent<StartsInUpdate>(&journal);
    world.RunFrames(3);
    // Frame 1's routine pass still lies ahead when the routine starts. If that pass resumed it,
    // step 2 would follow step 1 with no Update between them.
    EXPECT_EQ(journal, (Journal{"Update", "step 1", "Update", "step 2", "Update", "step 3"}));
}

TEST(Routines, PhysicsStepWaitResumesAfterTheStepsContactCallbacks) {
    Fixture f;
    f.world.runtime.AddHook(FrameStage::PhysicsStep, [&] { f.journal.push_back("step and contacts"); });
    // A frame as long as one fixed step, 0.02 s at 50 steps per second, so that one frame holds
    // one step.
    f.world.host.SetFrameStep(0.02f);
    f.runner->StartRoutine(f.runner->WaitForStep());
    f.world.RunFrames(1);
    EXPECT_EQ(f.journal, (Journal{"step and contacts", "after step", "Update"}));
}

TEST(Routines, ScaledSecondsFollowTheTimeScaleAndRealSecondsIgnoreIt) {
    Fixture f;
    Time::SetTimeScale(5.0f);
    f.runner->StartRoutine(f.runner->Seconds(1.0f));
    f.world.RunFor(0.2f);  // 12 frames of 1/60 s: 1 s of game time
    EXPECT_EQ(f.journal.back(), "seconds at frame 12");

    f.journal.clear();
    // Game time now stands still while real time goes on. The wait of 0.5 s needs 30 frames: after
    // 27 it must still hold, and 6 more take it past the end.
    Time::SetTimeScale(0.0f);
    f.runner->StartRoutine(f.runner->RealSeconds(0.5f));
    f.world.RunFor(0.45f);
    EXPECT_TRUE(std::find(f.journal.begin(), f.journal.end(), "real seconds") == f.journal.end());
    f.world.RunFor(0.1f);
    EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "real seconds"), 1);
}

TEST(Routines, AwaitingARoutineRunsItInline) {
    Fixture f;
    f.runner->StartRoutine(f.runner->Outer());
    EXPECT_EQ(f.journal, (Journal{"outer begins", "inner begins"}));
    f.world.RunFrames(1);
    // Inner's end and Outer's continuation share a frame; returning from an inline routine costs
    // no extra one.
    EXPECT_EQ(f.journal, (Journal{"outer begins", "inner begins", "Update", "inner ends", "outer ends"}));
}

TEST(Routines, AWaitBegunInsideTheRoutinePassHoldsForItsRoutineAlone) {
    struct Case {
        const char* name;
        std::function<Routine(PassWaiter&)> start;
        const char* expected;  // of 10 frames at 60 per second, the wait begun on the second
    };
    // The wait begins in frame 2, so 0.1 s, which is 6 frames, ends in frame 8. Frames(2) awaited
    // inline begins there too and ends in frame 4, while Frames(3), started on its own before
    // frame 1, ends in frame 3. A physics step falls in frame 3 because 0.05 s have passed by
    // then, room for two steps of 0.02 s against one by frame 2.
    const Case cases[] = {
        {"next frame", [](PassWaiter& w) { return w.AfterAFrame("resumed", NextFrame{}); },
         "resumed at frame 3"},
        {"physics step", [](PassWaiter& w) { return w.AfterAFrame("resumed", NextPhysicsStep{}); },
         "resumed at frame 3"},
        {"seconds", [](PassWaiter& w) { return w.AfterAFrame("resumed", WaitSeconds{0.1f}); },
         "resumed at frame 8"},
        {"real seconds", [](PassWaiter& w) { return w.AfterAFrame("resumed", WaitRealSeconds{0.1f}); },
         "resumed at frame 8"},
        {"until",
         [](PassWaiter& w) {
             // The condition is asked again in later passes, and the first one where it holds
             // resumes the routine in that same frame. The next case states the opposite condition
             // and so must end in the same frame.
             return w.AfterAFrame("resumed", WaitUntil{[] { return Time::frameCount() >= 4; }});
         },
         "resumed at frame 4"},
        {"while",
         [](PassWaiter& w) {
             return w.AfterAFrame("resumed", WaitWhile{[] { return Time::frameCount() < 4; }});
         },
         "resumed at frame 4"},
        {"another routine",
         [](PassWaiter& w) { return w.AfterAFrame("resumed", w.StartRoutine(w.Frames(3))); },
         "resumed at frame 3"},
        {"inline routine that waits two frames",
         [](PassWaiter& w) { return w.AfterAFrame("resumed", w.Frames(2)); }, "resumed at frame 4"},
        {"inline routine that ends at once",
         [](PassWaiter& w) { return w.AfterAFrame("resumed", w.EndsAtOnce()); }, "resumed at frame 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        TestWorld world;
        auto* waiter = GameObject::Create("waiter")->AddComponent<PassWaiter>(&journal);
        waiter->StartRoutine(waiter->Ticks());
        // Started between the two tickers, so that the pass has one neighbour to handle before it
        // and one after.
        RoutineHandle waiting = waiter->StartRoutine(c.start(*waiter));
        waiter->StartRoutine(waiter->TicksWaitingNoTimeToo());
        world.RunFrames(10);
        EXPECT_EQ(journal, (Journal{c.expected}));
        EXPECT_FALSE(waiting.IsRunning());
        // One tick inside StartRoutine and one for each of 10 frames. A neighbour resumed twice,
        // or held back by the other routine's wait, would show another number.
        EXPECT_EQ(waiter->ticks[0], 11);
        EXPECT_EQ(waiter->ticks[1], 11);
        // The tickers remain; the routine that ended must have left the list.
        EXPECT_EQ(world.runtime.routineCount(), 2u);
    }
}

TEST(Routines, ConditionAndHandleWaits) {
    Fixture f;
    bool flag = false;
    f.runner->StartRoutine(f.runner->Until(&flag));
    RoutineHandle steps = f.runner->StartRoutine(f.runner->Steps());
    f.runner->StartRoutine(f.runner->AwaitHandle(steps));
    // Steps ends in frame 2, which releases the routine awaiting its handle, while the flag still
    // holds back the other.
    f.world.RunFrames(3);
    EXPECT_TRUE(std::find(f.journal.begin(), f.journal.end(), "other ended") != f.journal.end());
    EXPECT_TRUE(std::find(f.journal.begin(), f.journal.end(), "condition met") == f.journal.end());
    flag = true;
    f.world.RunFrames(1);
    // The resumed routine writes after Update, so its entry is the last of the frame.
    EXPECT_EQ(f.journal.back(), "condition met");
}

TEST(Routines, StopDestroyAndDeactivateEndRoutinesAndFreeTheirFrames) {
    struct Case {
        const char* name;
        std::function<void(Runner&, RoutineHandle&)> end;
    };
    // Deactivation belongs here because it ends routines for good and does not merely pause them:
    // the object lives on, yet the frame is freed.
    const Case cases[] = {
        {"stopped by handle", [](Runner&, RoutineHandle& h) { h.Stop(); }},
        {"stopped all", [](Runner& r, RoutineHandle&) { r.StopAllRoutines(); }},
        {"owner destroyed", [](Runner& r, RoutineHandle&) { DestroyImmediate(&r); }},
        {"object destroyed", [](Runner& r, RoutineHandle&) { Destroy(&r.gameObject()); }},
        {"object deactivated", [](Runner& r, RoutineHandle&) { r.gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        RoutineHandle handle = f.runner->StartRoutine(f.runner->Counting());
        f.world.RunFrames(2);
        // One count at the start and one in each of two frames.
        EXPECT_EQ(f.runner->counter, 3);
        EXPECT_TRUE(handle.IsRunning());
        // Some cases destroy the runner, so from here on it is reached only through a Ref, which
        // tests false once the component is gone.
        Ref<Runner> ref(f.runner);
        c.end(*f.runner, handle);
        // Gives a routine that wrongly survived the chance to count past 3.
        f.world.RunFrames(3);
        EXPECT_FALSE(handle.IsRunning());
        if (ref) {
            EXPECT_EQ(ref->counter, 3);
        }
        // Exactly one entry: zero would mean a leaked frame, two a frame freed twice.
        EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "frame freed"), 1);
        EXPECT_EQ(f.world.runtime.routineCount(), 0u);
    }
}

TEST(Routines, ARoutineMayDestroyItsOwnObjectAndStopsThere) {
    struct SelfDestroyer : Behaviour {
        int after = 0;
        Routine Run() {
            co_await NextFrame{};
            // The coroutine is still executing here, and destroying one that is not suspended is
            // undefined behaviour, so its frame has to last until the next co_await. After this
            // call the routine must not touch members of its owner.
            DestroyImmediate(&gameObject());
            co_await NextFrame{};
            ++after;  // never reached: the owner is gone
        }
    };
    TestWorld world;
    auto* s = GameObject::Create("s")->AddComponent<SelfDestroyer>();
    s->StartRoutine(s->Run());
    world.RunFrames(3);
    EXPECT_EQ(world.runtime.objectCount(), 0u);
    EXPECT_EQ(world.runtime.routineCount(), 0u);
}

TEST(Routines, StartingOnAnInactiveObjectLogsAndRunsNothing) {
    Fixture f;
    f.runner->gameObject().SetActive(false);
    RoutineHandle h = f.runner->StartRoutine(f.runner->Steps());
    EXPECT_FALSE(h.IsRunning());
    // Not even the part before the first wait may run, or step 1 would be here.
    EXPECT_TRUE(f.journal.empty());
    EXPECT_EQ(f.world.log.errors.size(), 1u);
}

TEST(Routines, ARoutineThatStopsOrStartsAnotherIsHeardWithinTheSamePass) {
    struct Case {
        const char* name;
        bool actorFirst;     // started before the ticking routine, so resumed before it
        bool actsInline;     // from inside an inline-awaited routine
        bool startsAnother;  // else it stops the ticking one
        Journal expected;    // of three frames
    };
    // The first A comes from the start. In frame 1 A ticks, then the actor starts C, which writes
    // once inside StartRoutine. Frames 2 and 3 add A and C each; a C resumed in the pass that
    // started it would appear twice in frame 1.
    const Journal started = {"A", "A", "C", "A", "C", "A", "C"};
    // A routine stopped before its turn loses that turn: with the actor first, A is written only
    // by its start. With the actor second, A has already ticked in frame 1 when the stop comes.
    const Case cases[] = {
        {"stops an earlier one", false, false, false, {"A", "A", "A freed"}},
        {"stops a later one", true, false, false, {"A", "A freed"}},
        {"stops an earlier one from an inline routine", false, true, false, {"A", "A", "A freed"}},
        {"stops a later one from an inline routine", true, true, false, {"A", "A freed"}},
        {"starts one, first resumed on the next frame", false, false, true, started},
        {"starts one from an inline routine", false, true, true, started},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        TestWorld world;
        auto* conductor = GameObject::Create("conductor")->AddComponent<Conductor>(&journal);
        RoutineHandle ticking;
        // Captures ticking by reference, as the handle is assigned only further down. That is in
        // time, because the actor waits one frame before it acts.
        conductor->act = [&] {
            if (c.startsAnother)
                conductor->StartRoutine(conductor->Ticking("C"));
            else
                ticking.Stop();
        };
        auto startActor = [&] {
            conductor->StartRoutine(c.actsInline ? conductor->ActsOnceInline() : conductor->ActsOnce());
        };
        // The order of the two starts is the order of the two routines in the pass.
        if (c.actorFirst) startActor();
        ticking = conductor->StartRoutine(conductor->Ticking("A"));
        if (!c.actorFirst) startActor();
        world.RunFrames(3);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(ticking.IsRunning(), c.startsAnother);
    }
}

TEST(Routines, ARoutineThatStartsManyLeavesTheRestOfThePassAsItWas) {
    struct Crowd : Behaviour {
        int ticks[3] = {};  // of the routines before the starter, after it, and the one it stops
        int crowd = 0;
        RoutineHandle stopped;
        Routine Ticks(int which) {
            for (;;) {
                ++ticks[which];
                co_await NextFrame{};
            }
        }
        Routine Counts() {
            for (;;) {
                ++crowd;
                co_await NextFrame{};
            }
        }
        // On the second frame, from the pass itself: enough routines to move its list, then a stop
        // that the pass must see in the list as it is now.
        Routine StartsMany() {
            co_await NextFrame{};
            co_await NextFrame{};
            for (int i = 0; i < 100; ++i)
                StartRoutine(Counts());
            stopped.Stop();
            for (;;)
                co_await NextFrame{};
        }
    };
    TestWorld world;
    auto* c = GameObject::Create("crowd")->AddComponent<Crowd>();
    c->StartRoutine(c->Ticks(0));
    c->StartRoutine(c->StartsMany());
    c->StartRoutine(c->Ticks(1));
    // The handle must be stored before frame 2, when StartsMany uses it.
    c->stopped = c->StartRoutine(c->Ticks(2));
    world.RunFrames(3);
    EXPECT_EQ(c->ticks[0], 4);
    EXPECT_EQ(c->ticks[1], 4);
    // The start and frame 1 only. This routine stands after the starter, so the stop in frame 2
    // takes effect before its turn.
    EXPECT_EQ(c->ticks[2], 2);
    EXPECT_EQ(c->crowd, 200);  // each at its start and on the third frame
    // The 100 new routines, the starter and the two tickers that were not stopped.
    EXPECT_EQ(world.runtime.routineCount(), 103u);
}

TEST(FrameLoop, FixedStepsFollowScaledTimeWithACap) {
    TestWorld world;
    int steps = 0;
    world.runtime.AddHook(FrameStage::PhysicsStep, [&] { ++steps; });
    world.RunFor(1.0f);
    EXPECT_EQ(steps, 50);
    Time::SetTimeScale(0);
    world.RunFor(1.0f);
    EXPECT_EQ(steps, 50);
    Time::SetTimeScale(1);
    world.runtime.maxFixedStepsPerFrame = 3;
    world.host.SetFrameStep(0.3f);
    world.RunFrames(1);
    // A frame of 0.3 s has room for 15 steps of 0.02 s, but the cap lets only 3 run: 50 + 3.
    EXPECT_EQ(steps, 53);
}
