// Cost of the tween stage with 1,000 running tweens: steady ones of each kind, and short ones that
// complete and are replaced from their completion (creation and completion included).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

using namespace engine;

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60.0f;
// At a sixtieth of a second per update, this many seconds takes about 6e10 updates, far more than
// a run makes, so a steady tween stays in flight for the whole measurement.
constexpr float kForever = 1e9f;

// Start turns an index from 0 to 3 into one of the first four kinds, so these stay first and in
// this order, with Mixed after them.
enum class Kind { Move, Rotate, Scale, Float, Mixed };

// The runtime is declared first because the runner is a reference to a service obtained from it.
// The values get their full size at once and must not grow afterwards: float tweens keep raw
// pointers to their elements.
struct World {
    Runtime runtime;
    std::vector<Transform*> transforms;
    std::vector<float> values = std::vector<float>(kTweens, 0.0f);
    TweenRunner& runner = runtime.Service<TweenRunner>();

    World() {
        for (int i = 0; i < kTweens; ++i)
            transforms.push_back(&GameObject::Create("tweened")->transform());
        // The benchmarks update the runner directly instead of running whole runtime frames, so
        // both time steps are set here by hand, to one 60 Hz frame.
        runtime.clock().deltaTime = kFrame;
        runtime.clock().unscaledDeltaTime = kFrame;
    }

    void Start(Kind kind, int i, float duration) {
        Transform& t = *transforms[static_cast<std::size_t>(i)];
        float* value = &values[static_cast<std::size_t>(i)];
        // Mixed deals the kinds out by index: tween 6 gives 6 % 4 = 2, a Scale, and 1000 tweens
        // make 250 of each kind.
        Kind k = kind == Kind::Mixed ? static_cast<Kind>(i % 4) : kind;
        switch (k) {
            case Kind::Move:
                Tween::LocalMove(t, Vector3(10, 5, 1), duration);
                break;
            case Kind::Rotate:
                Tween::LocalRotate(t, Vector3(30, 200, 0), duration).SetEase(Ease::InOutSine);
                break;
            case Kind::Scale:
                Tween::LocalScale(t, 2.0f, duration).SetEase(Ease::OutBack);
                break;
            default:
                // The getter and setter copy the pointer, not the local variable, so they stay
                // valid after Start returns.
                Tween::To(
                    t, [value] { return *value; }, [value](float v) { *value = v; }, 1.0f, duration);
                break;
        }
    }
};

void BM_SteadyTweens(benchmark::State& state, Kind kind) {
    World world;
    for (int i = 0; i < kTweens; ++i)
        world.Start(kind, i, kForever);
    for (auto _ : state)
        world.runner.Update();
    benchmark::DoNotOptimize(world.transforms.front()->localPosition());
    // An inverted rate is time divided by updates, in seconds: 100 iterations of 50 us are 100,000
    // tween updates in 5 ms, or 50 ns each.
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The per-tween figure divides by kTweens, so it holds only if every tween is still running at
    // the end.
    if (world.runner.runningCount() != kTweens) state.SkipWithError("tweens ended early");
}

// Tweens of six frames, each restarted by its own completion: one in six completes every frame.
void BM_ChurningTweens(benchmark::State& state) {
    World world;
    // A std::function can be called from inside its own body, which is how a completion starts the
    // next tween on the same transform. The completions hold it by reference, so it has to outlive
    // every update.
    std::function<void(int)> start = [&](int i) {
        Tween::LocalMoveX(*world.transforms[static_cast<std::size_t>(i)], static_cast<float>(i % 7),
                          6 * kFrame)
            .OnComplete([&start, i] { start(i); });
    };
    for (int i = 0; i < kTweens; ++i)
        start(i);
    for (auto _ : state)
        world.runner.Update();
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_SteadyTweens, LocalMove, Kind::Move)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SteadyTweens, LocalRotate, Kind::Rotate)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SteadyTweens, LocalScale, Kind::Scale)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SteadyTweens, Float, Kind::Float)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SteadyTweens, Mixed, Kind::Mixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChurningTweens)->Unit(benchmark::kMicrosecond);

// Prints each case's cost of one frame's tween stage after the table.
class FrameReporter : public benchmark::ConsoleReporter {
public:
    // The adjusted time comes in the unit the benchmark was registered with. Every registration
    // above asks for microseconds, and one in another unit would be printed wrongly by Finalize.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            lines_.push_back({run.benchmark_name(), run.GetAdjustedRealTime()});
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // For example, 100 us per frame prints as 100 ns per tween and 0.60% of the 16,667 us in a
        // 60 Hz frame.
        for (const auto& [name, micros] : lines_)
            std::printf(
                "tween stage, %d running tweens, %-32s %8.1f us per frame (%.0f ns per tween; %.2f%% of "
                "a 60 Hz frame)\n",
                kTweens, name.c_str(), micros, micros * 1000.0 / kTweens, micros / (1e6 / 60) * 100);
    }

private:
    std::vector<std::pair<std::string, double>> lines_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
