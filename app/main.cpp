#include <SDL_main.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "GameRun.h"
#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/older_framework/OlderFrameworkScenes.h"
#include "platform/core/Failure.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/files/AssetFiles.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Font.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Screen.h"

namespace {

constexpr char kPrintableAscii[] =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// Failed on an exception nothing else caught; distinct from the usage (2) and ordinary (1) failures.
constexpr int kFailed = 70;

// Only looks: never creates, moves or changes a file. Values are escaped so that each key stays one line.
int PrintSave(const std::filesystem::path& save) {
    std::error_code ignored;
    if (!std::filesystem::exists(save, ignored) && !std::filesystem::is_symlink(save, ignored)) return 0;
    std::vector<std::string> problems;
    for (const engine::Preferences::Entry& e : engine::PreferenceStore::Inspect(save, problems)) {
        std::string key = engine::Preferences::Escaped(e.key);
        switch (e.type) {
            case engine::Preferences::ValueType::Int:
                std::printf("%s int %d\n", key.c_str(), e.intValue);
                break;
            case engine::Preferences::ValueType::Float:
                std::printf("%s float %s\n", key.c_str(),
                            engine::NumberText::FormatFloat(e.floatValue).c_str());
                break;
            case engine::Preferences::ValueType::String:
                std::printf("%s string %s\n", key.c_str(),
                            engine::Preferences::Escaped(e.stringValue).c_str());
                break;
        }
    }
    for (const std::string& problem : problems)
        std::fprintf(stderr, "archer-duel: --print-save: %s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}

// Playing on without saving would lose whatever the player earns now, so the game does not start.
int RefuseToStart(const std::filesystem::path& save, const std::string& problem, bool window) {
    std::string message = "The save " + save.string() + " cannot be used: " + problem +
                          ".\nIt is left as it is. Fix this (or close the other game) and start again.";
    std::fprintf(stderr, "archer-duel: %s\n", message.c_str());
    if (window) engine::WindowHost::ShowError("Archer Duel cannot start", message);
    return 1;
}

int Main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "archer-duel: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::printf("%s", app::Usage().c_str());
        return 0;
    }
    // Past a file-size limit a write then fails with EFBIG and the store reports it, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    engine::Random::Seed(options.seed ? *options.seed : std::random_device{}());
    engine::AssetFiles::SetRoot(app::AssetsRoot());

    // Read on a worker while the save opens and SDL and GL start; joined before the first scene. A
    // window's first frame would otherwise bake every glyph it shows on the way to the lobby.
    std::future<std::shared_ptr<const content::GameContent>> loading;
    if (!options.olderFramework && !options.printSave)
        loading = std::async(std::launch::async,
                             [root = engine::AssetFiles::Root(), windowed = !options.RunsHeadless()] {
                                 auto content = content::GameContent::Load(root);
                                 if (auto font = windowed ? engine::Font::Default() : nullptr)
                                     font->Prepare(kPrintableAscii);
                                 return content;
                             });

    engine::Runtime runtime;
    if (options.debug) engine::Application::SetIsDebugBuild(true);
    app::SetDetail(runtime, options.detail, options.frameBudget);
    if (options.screenWidth > 0 && options.RunsHeadless())
        engine::Screen::SetSize(options.screenWidth, options.screenHeight);
    if (!options.calibrate.empty()) {
        engine::Preferences::OpenInMemory(runtime);
    } else {
        std::filesystem::path save = options.dataDir.empty()
                                         ? engine::Preferences::DefaultPath()
                                         : std::filesystem::path(options.dataDir) / "preferences.sqlite";
        if (options.printSave) return PrintSave(save);
        std::error_code ignored;
        std::filesystem::create_directories(save.parent_path(), ignored);
        auto& store = runtime.Service<engine::PreferenceStore>();
        if (!store.Open(save)) return RefuseToStart(save, store.problem(), !options.RunsHeadless());
        app::RecordPublisherBeside(save);
    }

    if (options.olderFramework) {
        runtime.SetBuildList(content::older_framework::BuildList());
        if (!options.audioOut.empty() && !app::RecordAudioTo(runtime, options.audioOut)) return 2;
        if (!options.script.empty()) return app::RunScript(runtime, options.script);
        return options.headless ? app::RunHeadless(runtime)
                                : app::RunWindow(runtime, options.screenWidth, options.screenHeight);
    }

    std::unique_ptr<engine::WindowHost> window;
    if (!options.RunsHeadless()) window = app::OpenWindow(runtime, options.screenWidth, options.screenHeight);
    std::shared_ptr<const content::GameContent> content;
    try {
        content = loading.get();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "archer-duel: %s\n", e.what());
        return 1;
    }
    // A calibration is repeatable: the same seed measures the same range.
    if (!options.calibrate.empty())
        return app::RunCalibration(runtime, content, options.calibrate, options.seed ? *options.seed : 1);

    content::BuildListOptions scenes;
    scenes.makeSoundsAhead = true;
    runtime.SetBuildList(content::BuildList(content, scenes));
    if (!options.audioOut.empty() && !app::RecordAudioTo(runtime, options.audioOut)) return 2;
    try {
        if (!options.script.empty()) return app::RunScript(runtime, options.script);
        if (options.autoplay > 0)
            return app::RunAutoplay(runtime, options.autoplay, options.botShop, options.duelLog,
                                    options.autoplayTo);
        if (options.headless) return app::RunHeadless(runtime);
        return window ? app::RunWindow(runtime, std::move(window)) : 1;
    } catch (...) {
        // What the frame loop's own guards did not catch: keep what the player owns, then stop.
        engine::ReportFailure(nullptr, "archer-duel");
        try {
            engine::Preferences::Save();
        } catch (...) {
            engine::ReportFailure(nullptr, "saving before the stop");
        }
        return kFailed;
    }
}

}  // namespace

int SDL_main(int argc, char* argv[]) {
    try {
        return Main(argc, argv);
    } catch (...) {
        // Before the runtime exists, or from its teardown: nothing is left to save.
        engine::ReportFailure(nullptr, "archer-duel");
        return kFailed;
    }
}
