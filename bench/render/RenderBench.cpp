// A duel frame at 1280 x 720 on the software rasteriser beside one full-screen shaded pass. The duel
// is Level 3 as the game builds it (the level builder through the build list), at the player's turn
// with the aim held, so the dotted preview shows; it is drawn as the game draws a frame: the scene,
// then the canvases. The reference is the sky alone: the same renderer with nothing else to draw. Both
// sides end with glFinish and nothing is read back. They run interleaved in rounds, so a busy machine
// slows both alike; the ratio's min and median over the rounds are printed.
#include <GLES3/gl3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "platform/camera/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Screen.h"

#include "../MachineLoad.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRounds = 15;
constexpr int kFramesPerSide = 6;

using Clock = std::chrono::steady_clock;

double CpuMilliseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The calling thread's time in the kernel: mostly waking the rasteriser's threads at each finish.
double KernelMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_stime.tv_usec) * 1e-3;
}

struct Shares {
    double calling = 0, kernel = 0, others = 0;
};

// Mean milliseconds per frame of `frames` frames of `draw`, each finished; `shares`, if given, gets
// per frame the calling thread's own processor time, the part of it in the kernel, and the
// processor time of the process's other threads (the rasteriser's). Those figures move less with
// the machine's load than the frame does, so they show which share a change moved.
double TimeFrames(const std::function<void()>& draw, int frames, Shares* shares = nullptr) {
    auto start = Clock::now();
    double own = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID), all = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID),
           kernel = KernelMilliseconds();
    for (int i = 0; i < frames; ++i) {
        draw();
        glFinish();
    }
    double ownSpent = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - own;
    if (shares)
        *shares = {ownSpent / frames, (KernelMilliseconds() - kernel) / frames,
                   (CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - all - ownSpent) / frames};
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct Figures {
    std::vector<double> duel, sky, ratio, scene, canvas, clear, calling, kernel, others, skyCalling,
        skyKernel, skyOthers;
};

}  // namespace

int main() {
    auto surface = engine::OffscreenSurface::Create(kWidth, kHeight);
    if (!surface) {
        std::fprintf(stderr, "bench_render: no GL ES 3 context on this machine\n");
        return 1;
    }
    surface->Bind();

    engine::Runtime runtime;
    engine::Preferences::OpenInMemory(runtime);
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    engine::Preferences::SetInt("LevelManager_visualLevelIndex", 3);
    engine::Screen::SetSize(kWidth, kHeight);
    auto content = content::GameContent::Load(std::filesystem::path(ARCHER_SOURCE_DIR) / "assets");
    runtime.SetBuildList(content::BuildList(content, {.startScene = "Level3"}));
    engine::HeadlessHost host(runtime);
    runtime.LoadSceneNow(runtime.BuildIndexOf("Level3"));
    std::ostringstream answers;
    content::Driver driver(host, answers);
    // Mid-aim: the ring, the knob and the dotted preview on screen, the pointer still held.
    std::istringstream script("until player-turn 30\ndown 900 420\nmove 760 300 0.4\nwait 0.2\n");
    if (driver.Run(script) != 0) {
        std::fprintf(stderr, "bench_render: the duel did not reach an aimed shot:\n%s",
                     answers.str().c_str());
        return 1;
    }

    engine::Renderer renderer;
    engine::UiRenderer ui;
    const engine::CameraView view = engine::CameraView::Of(engine::Camera::main());
    auto drawDuel = [&] {
        renderer.DrawScene(view, kWidth, kHeight);
        ui.Draw(kWidth, kHeight);
    };
    auto drawScene = [&] { renderer.DrawScene(view, kWidth, kHeight); };
    auto drawCanvas = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ui.Draw(kWidth, kHeight);
    };
    // The canvases' side starts with this: most of that figure is the clear, not the HUD.
    auto drawClear = [&] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); };
    // The first frames compile the rasteriser's shader variants, bake glyphs and upload meshes.
    for (int i = 0; i < 3; ++i)
        TimeFrames(drawDuel, 1);
    if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES")) {
        drawDuel();
        renderer.ReadPixels(kWidth, kHeight).SavePng(std::filesystem::path(keep) / "bench_duel.png");
    }

    Figures f;
    for (int round = 0; round < kRounds; ++round) {
        double sky = 0;
        {
            // An empty runtime is current while it lives: the renderer finds nothing but the sky.
            engine::Runtime empty;
            TimeFrames(drawScene, 1);
            Shares shares;
            sky = TimeFrames(drawScene, kFramesPerSide, &shares);
            f.skyCalling.push_back(shares.calling);
            f.skyKernel.push_back(shares.kernel);
            f.skyOthers.push_back(shares.others);
        }
        Shares shares;
        double duel = TimeFrames(drawDuel, kFramesPerSide, &shares);
        f.calling.push_back(shares.calling);
        f.kernel.push_back(shares.kernel);
        f.others.push_back(shares.others);
        f.sky.push_back(sky);
        f.duel.push_back(duel);
        f.ratio.push_back(duel / sky);
        f.scene.push_back(TimeFrames(drawScene, kFramesPerSide));
        f.canvas.push_back(TimeFrames(drawCanvas, kFramesPerSide));
        f.clear.push_back(TimeFrames(drawClear, kFramesPerSide));
    }

    PrintLoad();
    std::printf("Level 3 duel frame (scene and canvases) at %dx%d: median %.2f ms (min %.2f)\n", kWidth,
                kHeight, Median(f.duel), *std::min_element(f.duel.begin(), f.duel.end()));
    std::printf("  of which the scene %.2f ms, the canvases over a cleared frame %.2f ms (medians)\n",
                Median(f.scene), Median(f.canvas));
    std::printf("  the clear alone (that canvas figure's start) %.2f ms (median)\n", Median(f.clear));
    std::printf(
        "  the calling thread's own processor time in a duel frame %.2f ms, of which in the kernel "
        "%.2f ms (medians)\n",
        Median(f.calling), Median(f.kernel));
    std::printf("  the rasteriser threads' processor time in a duel frame, all together %.2f ms (median)\n",
                Median(f.others));
    std::printf("one full-screen shaded pass (the sky alone): median %.2f ms (min %.2f)\n", Median(f.sky),
                *std::min_element(f.sky.begin(), f.sky.end()));
    std::printf(
        "  the calling thread's %.2f ms (in the kernel %.2f ms), the rasteriser threads' %.2f ms "
        "(medians)\n",
        Median(f.skyCalling), Median(f.skyKernel), Median(f.skyOthers));
    std::printf(
        "duel frame / sky pass over %d interleaved rounds: ratio min %.2fx, median %.2fx (aim: at most 3x)\n",
        kRounds, *std::min_element(f.ratio.begin(), f.ratio.end()), Median(f.ratio));
    return 0;
}
