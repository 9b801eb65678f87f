// How fast the real game runs headless: a full duel against the simulated clock, and the memory a
// long bot session peaks at.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Bot.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"
#include "platform/store/Preferences.h"

#ifndef ARCHER_SOURCE_DIR
#define ARCHER_SOURCE_DIR "."
#endif

namespace {

std::shared_ptr<const content::GameContent> Content() {
    static auto content = content::GameContent::Load(std::filesystem::path(ARCHER_SOURCE_DIR) / "assets");
    return content;
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Runs first, while the process holds nothing else: the peak is the session's own.
void BM_Autoplay20Levels(benchmark::State& state) {
    for (auto _ : state) {
        engine::Random::Seed(1);
        engine::Runtime runtime;
        engine::Preferences::OpenInMemory(runtime);
        runtime.SetBuildList(content::BuildList(Content()));
        engine::HeadlessHost host(runtime);
        runtime.LoadSceneNow(0);
        std::ostringstream lines;
        content::Bot bot(host, lines);
        if (!bot.Play(20)) state.SkipWithError("the bot stopped making progress");
        state.counters["game_seconds"] = runtime.clock().time;
    }
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_Autoplay20Levels)->Unit(benchmark::kSecond)->Iterations(1);

// One whole duel of a regular level (started on its own), bot against enemy, from the first frame to
// the result window: how many times faster than real time it simulates.
void BM_FullDuelHeadless(benchmark::State& state) {
    double game = 0, wall = 0;
    for (auto _ : state) {
        engine::Random::Seed(static_cast<std::uint32_t>(state.iterations()));
        engine::Runtime runtime;
        engine::Preferences::OpenInMemory(runtime);
        // Level 3 as the level progression would play it: an enemy of 3 points.
        engine::Preferences::SetInt("LevelManager_visualLevelIndex", 3);
        runtime.SetBuildList(content::BuildList(Content(), {.startScene = "Level3"}));
        engine::HeadlessHost host(runtime);
        auto start = std::chrono::steady_clock::now();
        runtime.LoadSceneNow(runtime.BuildIndexOf("Level3"));
        std::ostringstream lines;
        content::Bot bot(host, lines);
        if (!bot.Play(1)) state.SkipWithError("the duel did not end");
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game += runtime.clock().unscaledTime;
    }
    state.counters["times_real_time"] = game / wall;
    state.counters["game_seconds_per_duel"] = game / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullDuelHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
