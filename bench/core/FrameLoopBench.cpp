// The engine's frame cost beside the limit: a bare loop making the same virtual calls over the same
// kind of objects and resuming the same number of coroutines directly. Prints the ratio of the two,
// measured in interleaved rounds; an optional argument sets the number of rounds.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include "../MachineLoad.h"

using namespace engine;

namespace {

constexpr int kObjects = 1000;
constexpr int kComponentsPerObject = 3;
constexpr int kRoutines = 10000;

class Worker : public Behaviour {
public:
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++late; }
    Routine Loop() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    long fixed = 0, updates = 0, late = 0, ticks = 0;
};

// The bare loop's coroutine: the least a resumable routine can cost.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask BareLoop(Worker* w) {
    for (;;) {
        ++w->ticks;
        co_await std::suspend_always{};
    }
}

struct World {
    Runtime runtime;
    std::vector<Worker*> workers;
    World() {
        for (int i = 0; i < kObjects; ++i) {
            auto* go = GameObject::Create("object");
            for (int c = 0; c < kComponentsPerObject; ++c)
                workers.push_back(go->AddComponent<Worker>());
        }
        for (int r = 0; r < kRoutines; ++r) {
            Worker* w = workers[static_cast<std::size_t>(r) % workers.size()];
            w->StartRoutine(w->Loop());
        }
        runtime.Frame(Time::fixedDeltaTime());  // Start everything
    }
};

// The bare loop's side: the engine's own workers, called directly, resuming its own coroutines. The
// very objects the engine calls, so that where the heap put them (how their fields fall across cache
// lines) is the same for both sides: objects of their own moved the ratio by a fifth between builds
// that differed only in the size of an unrelated object.
struct BareWorld {
    std::vector<Behaviour*> list;
    std::vector<BareTask> tasks;
    explicit BareWorld(const std::vector<Worker*>& workers) {
        list.assign(workers.begin(), workers.end());
        for (int r = 0; r < kRoutines; ++r)
            tasks.push_back(BareLoop(workers[static_cast<std::size_t>(r) % list.size()]));
    }
    ~BareWorld() {
        for (auto& t : tasks)
            t.handle.destroy();
    }
    void Frame() {
        for (Behaviour* b : list)
            b->FixedUpdate();
        for (Behaviour* b : list)
            b->Update();
        for (auto& t : tasks)
            t.handle.resume();
        for (Behaviour* b : list)
            b->LateUpdate();
    }
};

template <class F>
double MicrosecondsPerFrame(int frames, F&& frame) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
           frames;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Keeps the process on the processor it started on: moved mid-run, one side's round would begin on a
// cold core, and on this shared machine one processor can be much busier than another, so a run
// measures on one.
void StayOnThisProcessor() {
    int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

}  // namespace

// The two sides take turns in short rounds, so a busy machine slows both alike; the ratio of each
// round counts, not the fastest of either side. Rounds of a few milliseconds, many of them: a
// preempted round is then one outlier among hundreds and leaves the median where it was. Each
// round's first frame runs on caches the other side has just filled: 50 frames make it a small part.
int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 401;
    constexpr int kFramesPerRound = 50;
    StayOnThisProcessor();
    constexpr int kWarmUpFrames = 500;
    World engine;
    BareWorld bare(engine.workers);
    const float step = Time::fixedDeltaTime();  // exactly one fixed step per frame
    auto engineFrame = [&] { engine.runtime.Frame(step); };
    auto bareFrame = [&] { bare.Frame(); };
    MicrosecondsPerFrame(kWarmUpFrames, engineFrame);
    MicrosecondsPerFrame(kWarmUpFrames, bareFrame);
    std::vector<double> engineTimes, bareTimes, ratios;
    for (int r = 0; r < rounds; ++r) {
        double e = 0, b = 0;
        if (r % 2 == 0) {
            e = MicrosecondsPerFrame(kFramesPerRound, engineFrame);
            b = MicrosecondsPerFrame(kFramesPerRound, bareFrame);
        } else {
            b = MicrosecondsPerFrame(kFramesPerRound, bareFrame);
            e = MicrosecondsPerFrame(kFramesPerRound, engineFrame);
        }
        engineTimes.push_back(e);
        bareTimes.push_back(b);
        ratios.push_back(e / b);
    }
    benchmark::DoNotOptimize(engine.workers.front()->ticks);
    std::printf(
        "frame for %d objects x %d components + %d waiting routines, %d rounds of %d frames: "
        "engine %.1f us, bare loop %.1f us (medians)\n",
        kObjects, kComponentsPerObject, kRoutines, rounds, kFramesPerRound, Median(engineTimes),
        Median(bareTimes));
    std::printf("engine frame / bare loop: ratio min %.2fx median %.2fx max %.2fx (aim: at most 1.5x)\n",
                *std::min_element(ratios.begin(), ratios.end()), Median(ratios),
                *std::max_element(ratios.begin(), ratios.end()));
    PrintLoad();
    return 0;
}
