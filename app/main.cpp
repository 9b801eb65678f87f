#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "GameRun.h"
#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/older_framework/OlderFrameworkScenes.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/store/Preferences.h"

namespace {

int PrintSave() {
    for (const engine::Preferences::Entry& e : engine::Preferences::AllEntries()) {
        switch (e.type) {
            case engine::Preferences::ValueType::Int:
                std::printf("%s int %d\n", e.key.c_str(), e.intValue);
                break;
            case engine::Preferences::ValueType::Float:
                std::printf("%s float %s\n", e.key.c_str(),
                            engine::NumberText::FormatFloat(e.floatValue).c_str());
                break;
            case engine::Preferences::ValueType::String:
                std::printf("%s string %s\n", e.key.c_str(), e.stringValue.c_str());
                break;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
    engine::Random::Seed(options.seed ? *options.seed : std::random_device{}());

    engine::Runtime runtime;
    if (!options.calibrate.empty()) {
        engine::Preferences::OpenInMemory(runtime);
    } else {
        std::filesystem::path save = options.dataDir.empty()
                                         ? engine::Preferences::DefaultPath()
                                         : std::filesystem::path(options.dataDir) / "preferences.sqlite";
        std::error_code ignored;
        // Looking at a save that is not there leaves nothing behind.
        if (options.printSave && !std::filesystem::exists(save, ignored)) return 0;
        std::filesystem::create_directories(save.parent_path(), ignored);
        engine::Preferences::Open(runtime, save);
        if (options.printSave) return PrintSave();
        app::RecordPublisherBeside(save);
    }

    if (options.olderFramework) {
        runtime.SetBuildList(content::older_framework::BuildList());
        if (!options.script.empty()) return app::RunScript(runtime, options.script);
        return options.headless ? app::RunHeadless(runtime) : app::RunWindow(runtime);
    }

    std::shared_ptr<const content::GameContent> content;
    try {
        content = content::GameContent::Load(app::AssetsRoot(argv[0]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "archer-duel: %s\n", e.what());
        return 1;
    }
    // A calibration is repeatable: the same seed measures the same range.
    if (!options.calibrate.empty())
        return app::RunCalibration(runtime, content, options.calibrate, options.seed ? *options.seed : 1);

    runtime.SetBuildList(content::BuildList(content));
    if (!options.script.empty()) return app::RunScript(runtime, options.script);
    if (options.autoplay > 0)
        return app::RunAutoplay(runtime, options.autoplay, options.botShop, options.duelLog,
                                options.autoplayTo);
    if (options.headless) return app::RunHeadless(runtime);
    return app::RunWindow(runtime);
}
