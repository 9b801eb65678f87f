#include "CommandLine.h"

#include "platform/core/NumberText.h"

namespace app {

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                result.error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            if (auto* v = value()) o.dataDir = *v;
        } else if (a == "--seed") {
            if (auto* v = value()) {
                auto n = engine::NumberText::ParseInt32(*v);
                if (!n || *n < 0)
                    result.error = "--seed needs a whole number from 0, not '" + *v + "'";
                else
                    o.seed = static_cast<std::uint32_t>(*n);
            }
        } else {
            result.error = "unknown argument '" + a + "'";
        }
        if (!result.error.empty()) return result;
    }
    return result;
}

std::string Usage() {
    return "usage: archer-duel [--headless] [--data-dir DIR] [--seed N]\n"
           "  --headless       run without a window\n"
           "  --data-dir DIR   keep the save in DIR instead of the user's data folder\n"
           "  --seed N         seed the random generator (reproducible runs)\n";
}

}  // namespace app
