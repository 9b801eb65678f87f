// The engine's frame cost beside the limit: a bare loop making the same virtual calls over the same
// objects and resuming the same number of coroutines directly.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdio>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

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

void BM_EngineFrame(benchmark::State& state) {
    World world;
    const float step = Time::fixedDeltaTime();  // exactly one fixed step per frame
    for (auto _ : state)
        world.runtime.Frame(step);
    state.counters["ns_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareLoop(benchmark::State& state) {
    World world;
    world.runtime.routines().StopAll();  // the bare loop resumes its own coroutines instead
    std::vector<Behaviour*> list(world.workers.begin(), world.workers.end());
    std::vector<BareTask> tasks;
    for (int r = 0; r < kRoutines; ++r)
        tasks.push_back(BareLoop(world.workers[static_cast<std::size_t>(r) % list.size()]));
    for (auto _ : state) {
        for (Behaviour* b : list)
            b->FixedUpdate();
        for (Behaviour* b : list)
            b->Update();
        for (auto& t : tasks)
            t.handle.resume();
        for (Behaviour* b : list)
            b->LateUpdate();
    }
    benchmark::DoNotOptimize(world.workers.front()->ticks);
    for (auto& t : tasks)
        t.handle.destroy();
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

// Prints the two per-frame figures and their ratio after the benchmark table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            double t = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("Engine") != std::string::npos) engine_ = t;
            if (run.benchmark_name().find("Bare") != std::string::npos) bare_ = t;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (engine_ > 0 && bare_ > 0)
            std::printf(
                "frame for %d objects x %d components + %d waiting routines: engine %.1f us, bare loop "
                "%.1f us, ratio %.2fx (aim: at most 2x)\n",
                kObjects, kComponentsPerObject, kRoutines, engine_, bare_, engine_ / bare_);
    }

private:
    double engine_ = 0, bare_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
