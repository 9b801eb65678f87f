// How fast the real game runs headless, in game seconds per wall second: one whole Level 3 duel and
// the 20-level bot session, in this process; and the shipped executable's own command line as a
// child process, with the memory it peaks at. Optional arguments: the number of runs of each (3), and
// another build's executable to run beside this one's, interleaved, with the save on disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
#ifndef ARCHER_GAME_EXE
#define ARCHER_GAME_EXE "archer-duel"
#endif

extern char** environ;

namespace {

// The scenes as the shipped game lists them (sound effects made ahead on a worker), from `start`.
content::BuildListOptions AsTheGame(std::string start = {}) {
    content::BuildListOptions options;
    options.startScene = std::move(start);
    options.makeSoundsAhead = true;
    return options;
}

using Clock = std::chrono::steady_clock;

std::shared_ptr<const content::GameContent> Content() {
    static auto content = content::GameContent::Load(std::filesystem::path(ARCHER_SOURCE_DIR) / "assets");
    return content;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Spread {
    double min, median, max;
};
Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

struct Run {
    double game = 0, wall = 0;
};

// The 20-level session with seed 1, as `--headless --autoplay 20 --seed 1` plays it.
Run Autoplay20() {
    engine::Random::Seed(1);
    engine::Runtime runtime;
    engine::Preferences::OpenInMemory(runtime);
    auto start = Clock::now();
    runtime.SetBuildList(content::BuildList(Content(), AsTheGame()));
    engine::HeadlessHost host(runtime);
    runtime.LoadSceneNow(0);
    std::ostringstream lines;
    content::Bot bot(host, lines);
    if (!bot.Play(20)) {
        std::printf("autoplay: the bot stopped making progress\n");
        std::exit(1);
    }
    return {runtime.clock().unscaledTime, Seconds(start)};
}

// One whole duel of Level 3 started on its own (an enemy of 3 points, as the level progression makes
// it), bot against enemy, from the first frame to the result window.
Run Level3Duel(std::uint32_t seed) {
    engine::Random::Seed(seed);
    engine::Runtime runtime;
    engine::Preferences::OpenInMemory(runtime);
    engine::Preferences::SetInt("LevelManager_visualLevelIndex", 3);
    runtime.SetBuildList(content::BuildList(Content(), AsTheGame("Level3")));
    engine::HeadlessHost host(runtime);
    auto start = Clock::now();
    runtime.LoadSceneNow(runtime.BuildIndexOf("Level3"));
    std::ostringstream lines;
    content::Bot bot(host, lines);
    if (!bot.Play(1)) {
        std::printf("Level 3: the duel did not end\n");
        std::exit(1);
    }
    return {runtime.clock().unscaledTime, Seconds(start)};
}

struct Child {
    double wall = 0, peakMegabytes = 0;
    bool ok = false;
};

// The shipped executable, exec to exit, with its own peak resident memory.
Child RunGame(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child child;
    auto start = Clock::now();
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return child;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return child;
    child.wall = Seconds(start);
    child.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    child.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return child;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::string baseline = argc > 2 ? argv[2] : "";

    // Level 3, one duel per seed.
    std::vector<double> duelRates;
    double duelGame = 0;
    for (int i = 0; i < 2 * runs + 1; ++i) {
        Run run = Level3Duel(static_cast<std::uint32_t>(i + 1));
        duelRates.push_back(run.game / run.wall);
        duelGame += run.game;
    }
    Spread duel = SpreadOf(duelRates);
    std::printf("full Level 3 duel headless, %zu duels of %.1f game s on average\n", duelRates.size(),
                duelGame / static_cast<double>(duelRates.size()));
    std::printf(
        "Level 3 duel, game s per wall s: ratio min %.0fx median %.0fx max %.0fx (aim: at least 500x)\n",
        duel.min, duel.median, duel.max);

    // The 20 levels in this process, then the same through the real command line: with its save on
    // the temporary folder's disk (each commit of the save waits for the disk), and in memory-backed
    // /dev/shm when there is one (the game's own speed).
    std::vector<std::pair<std::string, std::filesystem::path>> places = {
        {"save on disk", std::filesystem::temp_directory_path()}};
    if (std::filesystem::is_directory("/dev/shm")) places.emplace_back("save in /dev/shm", "/dev/shm");
    std::vector<double> sessionRates, baselineWalls;
    std::vector<std::vector<double>> childWalls(places.size());
    double game = 0, peak = 0;
    std::string folder = "archer-bench-content-" + std::to_string(static_cast<long>(getpid()));
    for (int i = 0; i < runs; ++i) {
        Run run = Autoplay20();
        game = run.game;
        sessionRates.push_back(run.game / run.wall);
        for (std::size_t p = 0; p < places.size(); ++p) {
            std::filesystem::path data = places[p].second / folder;
            std::filesystem::remove_all(data);
            Child child = RunGame({ARCHER_GAME_EXE, "--headless", "--autoplay", "20", "--seed", "1",
                                   "--data-dir", data.string()});
            std::filesystem::remove_all(data);
            if (!child.ok) {
                std::printf("%s --headless --autoplay 20 --seed 1 failed\n", ARCHER_GAME_EXE);
                return 1;
            }
            childWalls[p].push_back(child.wall);
            peak = std::max(peak, child.peakMegabytes);
        }
        if (!baseline.empty()) {
            std::filesystem::path data = places.front().second / folder;
            std::filesystem::remove_all(data);
            Child child = RunGame(
                {baseline, "--headless", "--autoplay", "20", "--seed", "1", "--data-dir", data.string()});
            std::filesystem::remove_all(data);
            if (!child.ok) {
                std::printf("%s --headless --autoplay 20 --seed 1 failed\n", baseline.c_str());
                return 1;
            }
            baselineWalls.push_back(child.wall);
        }
    }
    Spread session = SpreadOf(sessionRates);
    std::printf(
        "autoplay 20 --seed 1 (%.0f game s), in this process, game s per wall s: ratio min %.0fx median "
        "%.0fx max %.0fx (aim: at least 500x)\n",
        game, session.min, session.median, session.max);
    for (std::size_t p = 0; p < places.size(); ++p) {
        Spread walls = SpreadOf(childWalls[p]);
        std::printf(
            "archer-duel --headless --autoplay 20 --seed 1 as a child process, %s: %.2f s median wall "
            "(start-up included), game s per wall s: ratio min %.0fx median %.0fx (aim: at least 500x)\n",
            places[p].first.c_str(), walls.median, game / walls.max, game / walls.median);
    }
    if (!baseline.empty()) {
        // Round by round, so that both sides meet the same load.
        std::vector<double> ratios;
        for (std::size_t i = 0; i < baselineWalls.size(); ++i)
            ratios.push_back(childWalls.front()[i] / baselineWalls[i]);
        Spread walls = SpreadOf(baselineWalls), ratio = SpreadOf(ratios);
        std::printf(
            "%s, the same on disk in the same rounds: %.2f s median wall, game s per wall s: ratio min %.0fx "
            "median %.0fx; this build's wall / its wall: ratio min %.2f median %.2f max %.2f\n",
            baseline.c_str(), walls.median, game / walls.max, game / walls.median, ratio.min, ratio.median,
            ratio.max);
    }
    std::printf("archer-duel --headless --autoplay 20 --seed 1: peak resident memory %.1f MB\n", peak);
    benchmark::DoNotOptimize(game);
    return 0;
}
