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

// The processors this process may run on, in order.
std::vector<int> AllowedProcessors() {
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

void MoveTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

}  // namespace

// The two sides take turns in short rounds, so a busy machine slows both alike; the ratio of each
// round counts, not the fastest of either side. Rounds of a few milliseconds, many of them: a
// preempted round is then one outlier among hundreds and leaves the median where it was.
//
// Each round runs on the next of the processors this process may use, both sides on the same one,
// after a few frames of each there to warm its caches. On this shared machine one processor's
// neighbours can stay busy for minutes while another's are idle, and the engine's extra work shows
// more on a busy one: a run kept on whichever processor it started on measured that processor
// (medians from 0.9x to 1.25x between runs). Visiting them all, a run measures the machine; the
// spread between processors is printed beside it.
int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 401;
    constexpr int kFramesPerRound = 50;
    constexpr int kWarmUpFrames = 500;
    constexpr int kFramesOnArrival = 5;
    std::vector<int> processors = AllowedProcessors();
    World engine;
    BareWorld bare(engine.workers);
    const float step = Time::fixedDeltaTime();  // exactly one fixed step per frame
    auto engineFrame = [&] { engine.runtime.Frame(step); };
    auto bareFrame = [&] { bare.Frame(); };
    MicrosecondsPerFrame(kWarmUpFrames, engineFrame);
    MicrosecondsPerFrame(kWarmUpFrames, bareFrame);
    std::vector<double> engineTimes, bareTimes, ratios;
    std::vector<std::vector<double>> ratiosOn(processors.size());
    for (int r = 0; r < rounds; ++r) {
        std::size_t at = processors.empty() ? 0 : static_cast<std::size_t>(r) % processors.size();
        if (!processors.empty()) {
            MoveTo(processors[at]);
            MicrosecondsPerFrame(kFramesOnArrival, engineFrame);
            MicrosecondsPerFrame(kFramesOnArrival, bareFrame);
        }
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
        if (!processors.empty()) ratiosOn[at].push_back(e / b);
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
    std::vector<double> perProcessor;
    for (const auto& own : ratiosOn)
        if (!own.empty()) perProcessor.push_back(Median(own));
    if (!perProcessor.empty())
        std::printf("the same ratio's median on each of %zu processors: from %.2fx to %.2fx\n",
                    perProcessor.size(), *std::min_element(perProcessor.begin(), perProcessor.end()),
                    *std::max_element(perProcessor.begin(), perProcessor.end()));
    PrintLoad();
    return 0;
}
