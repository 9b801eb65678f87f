/*
 * Runs the game, a script, the bot or a calibration on a Runtime the caller has prepared, and
 * turns the outcome into an exit code: 0 for success, 1 for a failed run, 2 for an argument that
 * cannot be used. The script and bot runs make a headless host, load scene 0 and hand control to a
 * driver or bot that writes to standard output. The window run instead hangs callbacks on the
 * window, and these feed input to the event system, draw, and report frame times to the detail
 * budget. Build list and store must be set up before a scene loads; sound recording and detail are
 * set on the runtime's services beforehand.
 */
#include "GameRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>

#include "content/boot/Calibration.h"
#include "content/driver/Bot.h"
#include "content/driver/Driver.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/WavFileBackend.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/files/AssetFiles.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "platform/publisher/Publisher.h"
#include "platform/render/DetailBudget.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"

namespace app {

std::string AssetsRoot() {
    // Where nothing is beside the executable (Android), relative paths read the package's assets.
    return engine::AssetFiles::FindBesideExecutable().value_or("");
}

// The path is derived from the save's, so another --data-dir moves both files together.
void RecordPublisherBeside(const std::filesystem::path& saveFile) {
    engine::Publisher::SetRecordPath(saveFile.parent_path() / "publisher.jsonl");
}

bool RecordAudioTo(engine::Runtime& runtime, const std::string& path) {
    auto backend = std::make_unique<engine::WavFileBackend>(path);
    // The file is opened before the backend is handed over, so on failure the runtime keeps the
    // backend it had.
    if (!backend->isOpen()) {
        std::fprintf(stderr, "archer-duel: --audio-out %s\n", backend->error().c_str());
        return false;
    }
    runtime.Service<engine::AudioSystem>().SetBackend(std::move(backend));
    return true;
}

void SetDetail(engine::Runtime& runtime, const std::string& detail, float frameBudget) {
    // With nothing asked for, the budget service is left alone. Below, a pinned level and a budget
    // are set independently, and a budget of 0 keeps the service's own default.
    if (detail.empty() && frameBudget <= 0) return;
    auto& budget = runtime.Service<engine::DetailBudget>();
    if (auto level = engine::DetailBudget::LevelNamed(detail)) budget.Pin(*level);
    if (frameBudget > 0) budget.budgetMilliseconds = frameBudget;
}

int RunCalibration(engine::Runtime& runtime, const std::shared_ptr<const content::GameContent>& content,
                   const std::string& level, std::uint32_t seed) {
    const auto& scenes = content->catalogue.scenes->Scenes();
    std::string name = level;
    // Text that reads as a number is taken as a position, never as a name: "3" picks scenes[2].
    // The range is checked before the cast, since position 0 would otherwise become a huge index.
    if (auto position = engine::NumberText::ParseInt32(level)) {
        if (*position < 1 || *position > static_cast<int>(scenes.size())) {
            std::fprintf(stderr, "archer-duel: --calibrate %s: the scene list has levels 1 to %zu\n",
                         level.c_str(), scenes.size());
            return 2;
        }
        name = scenes[static_cast<std::size_t>(*position - 1)];
    }
    // Covers both ways of naming the level: a position within the list must still lead to a scene
    // that has level content.
    if (!content->Level(name)) {
        std::fprintf(stderr, "archer-duel: --calibrate %s: no such level scene\n", level.c_str());
        return 2;
    }
    engine::HeadlessHost host(runtime);
    content::CalibrationResult result = content::Calibrate(host, runtime, content, name, seed);
    // The result line is printed even if the run did not finish. It alone goes to standard output;
    // the complaints go to standard error, so the two can be told apart.
    if (!result.line.empty()) std::printf("%s: %s\n", name.c_str(), result.line.c_str());
    if (!result.finished) {
        std::fprintf(stderr, "archer-duel: the calibration of %s did not finish\n", name.c_str());
        return 1;
    }
    if (!result.found) std::fprintf(stderr, "archer-duel: no two shots of %s hit the player\n", name.c_str());
    return result.found ? 0 : 1;
}

int RunScript(engine::Runtime& runtime, const std::string& script) {
    std::ifstream file;
    if (script != "-") {
        std::error_code ec;
        // On systems such as Linux a folder can be opened for reading and fails only at the first
        // read, so it would pass for a script without commands. If the query itself fails, the
        // answer is false and the open below reports the problem.
        if (std::filesystem::is_directory(script, ec)) {
            std::fprintf(stderr, "archer-duel: --script %s: is a folder, not a file of commands\n",
                         script.c_str());
            return 2;
        }
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "archer-duel: --script %s: cannot be opened\n", script.c_str());
            return 2;
        }
    }
    engine::HeadlessHost host(runtime);
    // Loaded at once, so that the first command already finds a scene to act on.
    runtime.LoadSceneNow(0);
    content::Driver driver(host, std::cout);
    int failures = driver.Run(script == "-" ? std::cin : file);
    runtime.Quit();
    // The count is reduced to 0 or 1: returned as it is, 2 failures would look like a usage error,
    // and 256 would wrap to 0 where an exit status has 8 bits.
    return failures == 0 ? 0 : 1;
}

int RunAutoplay(engine::Runtime& runtime, int levels, const std::string& shop, const std::string& duelLog,
                int stopAfterWinning) {
    content::BotOptions options;
    options.shop = content::BotShopNamed(shop).value_or(content::BotShop::Items);
    options.stopAfterWinning = stopAfterWinning;
    // Declared before the bot because the options hold a pointer to it; it has to outlive the
    // play. Opening it before the scene loads reports an unwritable log before any duel is played,
    // and append mode keeps the lines of earlier runs.
    std::ofstream duels;
    if (!duelLog.empty()) {
        duels.open(duelLog, std::ios::app);
        if (!duels) {
            std::fprintf(stderr, "archer-duel: cannot write the duel log '%s'\n", duelLog.c_str());
            return 1;
        }
        options.duels = &duels;
    }
    engine::HeadlessHost host(runtime);
    runtime.LoadSceneNow(0);
    content::Bot bot(host, std::cout, options);
    bool played = bot.Play(levels);
    runtime.Quit();
    return played ? 0 : 1;
}

int RunHeadless(engine::Runtime& runtime) {
    return RunScript(runtime, "-");
}

namespace {

void SayHowToRunHeadless() {
    std::fprintf(stderr,
                 "Run it without a window instead, for example:\n"
                 "  archer-duel --headless --autoplay 5\n"
                 "  archer-duel --headless --script commands.txt\n");
}

}  // namespace

std::unique_ptr<engine::WindowHost> OpenWindow(engine::Runtime& runtime, int width, int height) {
    engine::WindowHost::Settings settings;
    // A size counts only when both sides are given; otherwise the defaults in Settings stand.
    if (width > 0 && height > 0) {
        settings.width = width;
        settings.height = height;
    }
    auto window = engine::WindowHost::Create(runtime, settings);
    if (!window) {
        std::fprintf(stderr, "archer-duel: no window can be opened here (no display, or no OpenGL ES 3).\n");
        SayHowToRunHeadless();
    }
    return window;
}

int RunWindow(engine::Runtime& runtime, int width, int height) {
    auto window = OpenWindow(runtime, width, height);
    // OpenWindow has already said why there is no window, so only the exit code is left to give.
    return window ? RunWindow(runtime, std::move(window)) : 1;
}

// The window must not be null. It is a parameter, so it outlives the locals: renderer and ui are
// destroyed while the window still exists. The callbacks hold references to those locals and are
// meant to fire only while Run is on the stack.
int RunWindow(engine::Runtime& runtime, std::unique_ptr<engine::WindowHost> window) {
    engine::Screen::SetSize(window->drawableWidth(), window->drawableHeight());
    // Made when the scene first shows: under the lobby's opaque window it is not drawn, and its shaders
    // cost start-up time and the GL driver's memory.
    std::unique_ptr<engine::Renderer> renderer;
    engine::UiRenderer ui;
    window->onResize = [](int width, int height) { engine::Screen::SetSize(width, height); };
    window->onPointer = [](const engine::PointerInput& input) {
        auto& events = engine::EventSystem::Get();
        switch (input.kind) {
            case engine::PointerInput::Kind::Down:
                events.QueuePointerDown(input.position, input.pointerId);
                break;
            case engine::PointerInput::Kind::Move:
                events.QueuePointerMove(input.position, input.pointerId);
                break;
            case engine::PointerInput::Kind::Up:
                events.QueuePointerUp(input.position, input.pointerId);
                break;
        }
    };
    // The launch benchmark waits for this line: the first frame drawn with the lobby up.
    bool sayInteractive = std::getenv("ARCHER_SAY_INTERACTIVE") != nullptr;
    auto& audio = runtime.Service<engine::AudioSystem>();
    // Opening the device takes tens of milliseconds (without one, SDL tries each driver in turn), so it
    // opens on a worker while the first frames draw; the sounds already playing move onto it once it is
    // there. Without a device this logs one line and the game goes on silent.
    std::future<std::unique_ptr<engine::AudioBackend>> device =
        std::async(std::launch::async, engine::CreateDeviceAudioBackend);
    // Only frames that draw the scene say what the scenery costs: the lobby's would step it back up.
    auto& budget = runtime.Service<engine::DetailBudget>();
    // Shared by two callbacks: onRender sets it for the frame it draws, and onFrameDrawn reads it
    // to decide whether that frame's time counts.
    bool sceneDrawn = false;
    window->onFrameDrawn = [&](double milliseconds, double now) {
        if (!sceneDrawn) return;
        engine::DetailBudget::Level before = budget.level();
        budget.AddFrame(milliseconds, now);
        // Logged only when the level changes, not for each frame. The time is rounded to a tenth:
        // 9.46 becomes 94.6, then 95, then 9.5.
        if (budget.level() != before)
            engine::Log::Info(std::string("scenery detail: ") + engine::DetailBudget::Name(budget.level()) +
                              " (frames drawn in " +
                              engine::NumberText::FormatFloat(
                                  static_cast<float>(std::round(budget.steppedAt() * 10) / 10)) +
                              " ms, budget " +
                              engine::NumberText::FormatFloat(static_cast<float>(budget.budgetMilliseconds)) +
                              " ms)");
    };
    window->onRender = [&](int width, int height) {
        // Polls without waiting, so a slow device never holds up a frame. get() leaves the future
        // invalid, which makes the swap happen once; valid() must be tested first, as waiting on
        // an invalid future is undefined.
        if (device.valid() && device.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            audio.SetBackend(device.get());
        sceneDrawn = !ui.HidesScene();
        if (sceneDrawn) {
            if (!renderer) renderer = std::make_unique<engine::Renderer>();
            renderer->DrawScene(engine::CameraView::Of(engine::Camera::main()), width, height);
        }
        // Drawn after the scene so that the interface lies on top of it.
        ui.Draw(width, height);
        if (sayInteractive &&
            content::Driver::Holds(content::DriverCommand::Condition::Window, "LobbyWindow")) {
            sayInteractive = false;
            std::printf("interactive LobbyWindow\n");
            // Standard output into a pipe is buffered in blocks; without the flush a waiting
            // reader might not see the line until the game ends.
            std::fflush(stdout);
        }
    };
    runtime.clock().targetFrameRate = 60;
    runtime.LoadSceneNow(0);
    window->Run();
    // The device closes before the window and the scenes go, also one that was still opening.
    if (device.valid()) device.get();
    // The audio service belongs to the runtime, which outlives this function, so a silent backend
    // has to take the device's place here.
    audio.SetBackend(std::make_unique<engine::NullAudioBackend>());
    return 0;
}

}  // namespace app
