// The windowed duel frame of a real level on the software rasteriser, on a 720 x 1280 (portrait)
// screen while the player aims: the built scene with its sky, props and effects, and the canvases
// over it. Beside it the same frame with the scenery (props, birds, the sky's look) turned off, in
// interleaved rounds. Aim: the whole frame at or under 8 ms median.
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "content/driver/GameInput.h"
#include "content/levels/SceneryBuilder.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkyLook.h"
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

// What a frame draws: 0 everything, 1 without the props and birds, 2 without the sky's look as well.
void SetScenery(int without) {
    engine::Runtime::Current().ForEachObject(true, [&](engine::GameObject& o) {
        if (o.name() == content::SceneryBuilder::kPropsName || o.name() == "DriftingBirds")
            o.SetActive(without < 1);
        if (auto* look = o.GetComponent<engine::SkyLook>()) look->SetEnabled(without < 2);
    });
}

}  // namespace

int main(int argc, char** argv) {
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
    // Mid-aim: the ring, the knob and the dotted preview are drawn.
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
    std::vector<double> times[3];
    for (int warm = 0; warm < 5; ++warm)
        frame();
    for (int round = 0; round < kRounds; ++round)
        for (int without = 0; without < 3; ++without) {
            SetScenery(without);
            for (int i = 0; i < kFramesPerRound; ++i) {
                host.RunFrames(1);  // game time goes on: clouds, leaves and birds move
                times[without].push_back(frame());
            }
        }
    SetScenery(0);
    double full = Median(times[0]), noProps = Median(times[1]), plain = Median(times[2]);
    std::printf("%s %dx%d duel frame on the software rasteriser: %.2f ms median (aim: at most 8 ms)\n",
                level.c_str(), kWidth, kHeight, full);
    std::printf(
        "without props and birds %.2f ms, ratio %.2fx; also without the sky's look %.2f ms, ratio %.2fx\n",
        noProps, noProps > 0 ? full / noProps : 0, plain, plain > 0 ? full / plain : 0);
    input.Release(to);
    return 0;
}
