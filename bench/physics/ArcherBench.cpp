// The physics layer beside Bullet alone: a synthetic duel of two ragdolls stepped through the
// components and through raw Bullet, and the game's real duel with the layer's time and Bullet's
// counted in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "ComponentDuel.h"
#include "RawDuel.h"
#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Bot.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Preferences.h"

#ifndef ARCHER_SOURCE_DIR
#define ARCHER_SOURCE_DIR "."
#endif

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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintRatio() {
    ComponentDuel ours;
    RawDuel raw;
    for (int i = 0; i < kWarmUp; ++i) {
        ours.Step();
        raw.Step();
    }
    std::vector<double> oursTimes, rawTimes, ratios;
    for (int round = 0; round < 15; ++round) {
        double o = 0, r = 0;
        if (round % 2 == 0) {
            o = MicrosecondsPerStep(ours, 600);
            r = MicrosecondsPerStep(raw, 600);
        } else {
            r = MicrosecondsPerStep(raw, 600);
            o = MicrosecondsPerStep(ours, 600);
        }
        oursTimes.push_back(o);
        rawTimes.push_back(r);
        ratios.push_back(o / r);
    }
    std::printf(
        "duel step, 15 interleaved rounds of 600 steps: components %.2f us, raw Bullet %.2f us (medians)\n",
        Median(oursTimes), Median(rawTimes));
    std::printf("components / raw Bullet: ratio min %.3fx median %.3fx\n",
                *std::min_element(ratios.begin(), ratios.end()), Median(ratios));
}

std::shared_ptr<const content::GameContent> Content() {
    static auto content = content::GameContent::Load(std::filesystem::path(ARCHER_SOURCE_DIR) / "assets");
    return content;
}

// The game's own Level 3 duel, bot against enemy: all the time spent in the physics layer (steps and
// the queries the game and the bot make) beside the part of it inside Bullet, both counted in the same
// run. The game's contact callbacks are left out of the layer's share.
void PrintRealDuel() {
    std::vector<double> ratios;
    double layer = 0, bullet = 0, callbacks = 0;
    long long steps = 0;
    constexpr int kDuels = 5;
    for (int duel = 1; duel <= kDuels; ++duel) {
        engine::Random::Seed(static_cast<std::uint32_t>(duel));
        engine::Runtime runtime;
        engine::Preferences::OpenInMemory(runtime);
        engine::Preferences::SetInt("LevelManager_visualLevelIndex", 3);
        runtime.SetBuildList(content::BuildList(Content(), {.startScene = "Level3"}));
        engine::HeadlessHost host(runtime);
        auto& world = runtime.Service<engine::PhysicsWorld>();
        world.times().measuring = true;
        runtime.LoadSceneNow(runtime.BuildIndexOf("Level3"));
        std::ostringstream lines;
        content::Bot bot(host, lines);
        if (!bot.Play(1)) {
            std::printf("real duel %d: the duel did not end\n", duel);
            continue;
        }
        const auto& t = world.times();
        ratios.push_back((t.total - t.callbacks) / t.insideEngine);
        layer += t.total - t.callbacks;
        bullet += t.insideEngine;
        callbacks += t.callbacks;
        steps += world.stepCount();
    }
    if (ratios.empty()) return;
    double perStep = 1e6 / static_cast<double>(steps);
    std::printf(
        "real Level 3 duel, %d duels, %lld steps: physics layer %.1f us per step, inside Bullet %.1f us, "
        "game's contact callbacks %.1f us (left out)\n",
        kDuels, steps, layer * perStep, bullet * perStep, callbacks * perStep);
    std::printf(
        "physics layer / inside Bullet in a real duel: ratio min %.3fx median %.3fx (aim: at most 1.15x)\n",
        *std::min_element(ratios.begin(), ratios.end()), Median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio();
    PrintRealDuel();
    return 0;
}
