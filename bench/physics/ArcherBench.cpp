#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "ComponentDuel.h"
#include "RawDuel.h"

namespace {

constexpr int kWarmUp = 300;  // six seconds: the ragdolls have fallen and lie tangled on the ground

void BM_DuelStepComponents(benchmark::State& state) {
    ComponentDuel duel;
    for (int i = 0; i < kWarmUp; ++i)
        duel.Step();
    for (auto _ : state)
        duel.Step();
}
BENCHMARK(BM_DuelStepComponents)->Unit(benchmark::kMicrosecond);

void BM_DuelStepRawBullet(benchmark::State& state) {
    RawDuel duel;
    for (int i = 0; i < kWarmUp; ++i)
        duel.Step();
    for (auto _ : state)
        duel.Step();
    state.counters["touching"] = duel.touchingPoints();
}
BENCHMARK(BM_DuelStepRawBullet)->Unit(benchmark::kMicrosecond);

// Interleaved rounds of the same number of steps on both worlds, so that both see the same machine.
template <class World>
double MicrosecondsPerStep(World& world, int steps) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        world.Step();
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / steps;
}

void PrintRatio() {
    ComponentDuel ours;
    RawDuel raw;
    for (int i = 0; i < kWarmUp; ++i) {
        ours.Step();
        raw.Step();
    }
    double best[2] = {1e30, 1e30};
    for (int round = 0; round < 15; ++round) {
        best[0] = std::min(best[0], MicrosecondsPerStep(ours, 600));
        best[1] = std::min(best[1], MicrosecondsPerStep(raw, 600));
    }
    std::printf(
        "duel step, best of 15 rounds of 600 steps: components %.2f us, raw Bullet %.2f us, ratio %.3f\n",
        best[0], best[1], best[0] / best[1]);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio();
    return 0;
}
