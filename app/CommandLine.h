#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// What the game executable was asked to do.
struct Options {
    bool headless = false;
    bool help = false;
    std::string dataDir;  // empty: the user's data folder
    std::optional<std::uint32_t> seed;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the arguments were understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
