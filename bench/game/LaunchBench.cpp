// From launch to an interactive lobby, for a returning player (tutorial won): loading the content,
// building the boot scene, the publisher's ready handshake, the lobby shown and its first picture
// drawn offscreen. Aim: within 0.5 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "content/windows/WindowIcons.h"
#include "platform/camera/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Screen.h"

namespace {

std::filesystem::path Assets() {
    return std::filesystem::path(ARCHER_SOURCE_DIR) / "assets";
}

std::filesystem::path ReturningPlayersSave() {
    auto dir = std::filesystem::temp_directory_path() / "archer-launch-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Runtime runtime;
    engine::Preferences::Open(runtime, dir / "preferences.sqlite");
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    engine::Preferences::Save();
    return dir / "preferences.sqlite";
}

void BM_LaunchToInteractiveLobby(benchmark::State& state) {
    auto save = ReturningPlayersSave();
    double worst = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::Runtime runtime;
        engine::Screen::SetSize(720, 1280);
        engine::Preferences::Open(runtime, save);
        auto content = content::GameContent::Load(Assets());
        runtime.SetBuildList(content::BuildList(content));
        runtime.LoadSceneNow(0);
        engine::HeadlessHost host(runtime);
        bool shown = host.RunUntil(
            [] { return content::Driver::Holds(content::DriverCommand::Condition::Window, "LobbyWindow"); },
            5);
        auto surface = engine::OffscreenSurface::Create(720, 1280);
        if (surface) {
            surface->Bind();
            engine::Renderer scene;
            engine::UiRenderer ui;
            scene.DrawScene(engine::CameraView{}, 720, 1280);
            ui.Draw(720, 1280);
            benchmark::DoNotOptimize(scene.ReadPixels(1, 1));
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        if (!shown) state.SkipWithError("the lobby never showed");
    }
    state.counters["worst_s"] = worst;
    std::printf("launch to interactive lobby: worst %.3f s over %lld runs (aim: within 0.5 s)\n", worst,
                static_cast<long long>(state.iterations()));
}

// The share of launch the shop's pictures take: every icon PNG under assets/icons read and decoded.
void BM_ReadShopIcons(benchmark::State& state) {
    auto content = content::GameContent::Load(Assets());
    for (auto _ : state)
        benchmark::DoNotOptimize(content::ReadCatalogueIcons(content->catalogue, Assets()));
}

}  // namespace

BENCHMARK(BM_ReadShopIcons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchToInteractiveLobby)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
