#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "archer-duel: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s", app::Usage().c_str());
        return 0;
    }
    if (parsed.options.seed) engine::Random::Seed(*parsed.options.seed);

    engine::Runtime runtime;
    if (runtime.buildList().empty()) {
        engine::Log::Error(
            "archer-duel: this build has no scenes yet; the engine runs, the game content is not in");
        return 1;
    }
    engine::HeadlessHost host(runtime);
    runtime.LoadSceneNow(0);
    while (host.running())
        host.RunFrames(1);
    return 0;
}
