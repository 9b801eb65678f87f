// The windowed duel frame of a real level on the software rasteriser at 720 x 1280 (portrait) while
// the player aims, at each level of the scenery's detail, in interleaved rounds: what each step of
// the frame budget's governor saves.
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../MachineLoad.h"
#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "content/driver/GameInput.h"
#include "platform/camera/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/DetailBudget.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Screen.h"

#ifndef ARCHER_SOURCE_DIR
#define ARCHER_SOURCE_DIR "."
#endif

namespace {

constexpr int kWidth = 720, kHeight = 1280, kRounds = 15, kFramesPerRound = 8;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    using Level = engine::DetailBudget::Level;
    std::string level = argc > 1 ? argv[1] : "Level12";
    auto content = content::GameContent::Load(std::filesystem::path(ARCHER_SOURCE_DIR) / "assets");
    engine::Runtime runtime;
    engine::Screen::SetSize(kWidth, kHeight);
    engine::Preferences::OpenInMemory(runtime);
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    runtime.SetBuildList(content::BuildList(content, {.startScene = level}));
    engine::HeadlessHost host(runtime);
    runtime.LoadSceneNow(runtime.BuildIndexOf(level));
    if (!host.RunUntil(
            [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 60)) {
        std::fprintf(stderr, "%s: the player's turn never came\n", level.c_str());
        return 1;
    }
    host.RunFor(1.5f);
    content::GameInput input(host);
    engine::Vector2 from(kWidth * 0.75f, kHeight * 0.3f), to = from + engine::Vector2(-180, -60);
    input.Hold(from);
    input.MoveAlong(from, to, 0.3f);
    host.RunFor(0.3f);

    auto surface = engine::OffscreenSurface::Create(kWidth, kHeight);
    if (!surface) {
        std::fprintf(stderr, "no GL ES 3 context here\n");
        return 1;
    }
    surface->Bind();
    engine::Renderer scene;
    engine::UiRenderer ui;
    auto frame = [&] {
        auto start = std::chrono::steady_clock::now();
        scene.DrawScene(engine::CameraView::Of(engine::Camera::main()), kWidth, kHeight);
        ui.Draw(kWidth, kHeight);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    auto& budget = runtime.Service<engine::DetailBudget>();
    std::vector<double> times[engine::DetailBudget::kLevels];
    for (int warm = 0; warm < 5; ++warm)
        for (int l = 0; l < engine::DetailBudget::kLevels; ++l) {
            budget.Pin(static_cast<Level>(l));
            host.RunFrames(1);
            frame();
        }
    for (int round = 0; round < kRounds; ++round)
        for (int l = 0; l < engine::DetailBudget::kLevels; ++l) {
            budget.Pin(static_cast<Level>(l));
            for (int i = 0; i < kFramesPerRound; ++i) {
                host.RunFrames(1);  // the scene shows the level, and game time goes on
                times[l].push_back(frame());
            }
        }
    PrintLoad();
    const double full = Median(times[0]);
    std::printf("%s %dx%d duel frame on the software rasteriser by scenery detail (aim: at most 8 ms)\n",
                level.c_str(), kWidth, kHeight);
    for (int l = 0; l < engine::DetailBudget::kLevels; ++l) {
        double ms = Median(times[l]);
        std::printf("detail %-5s %6.2f ms median, ratio to full %.2fx\n",
                    engine::DetailBudget::Name(static_cast<Level>(l)), ms, full > 0 ? ms / full : 0);
    }
    input.Release(to);
    return 0;
}
