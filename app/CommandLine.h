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
    std::string calibrate;  // a scene name or its position in the scene list from 1; empty: none
    bool printSave = false;
    std::string script;             // a file, or "-" for standard input; empty: none
    int autoplay = 0;               // levels to play; 0: none
    std::string botShop = "items";  // what the autoplay bot buys: none, items or all
    std::string duelLog;            // the autoplay bot's JSON line per duel goes here; empty: none
    int autoplayTo = 0;             // the autoplay bot stops once it has won this level; 0: never
    bool olderFramework = false;    // the older game loop's own scenes instead of the game
    bool debug = false;             // the developer's debug overlay (Application::isDebugBuild)
    std::string audioOut;           // a WAV file the headless run's sound is mixed into; empty: none
    int screenWidth = 0;            // --screen: the window's (or the headless screen's) size; 0: default
    int screenHeight = 0;
    std::string detail;  // --detail: auto, full, still, near or low; empty: auto in a window, full headless
    float frameBudget = 0;  // --frame-budget: milliseconds a drawn frame may take; 0: the default

    /// Calibration, a script and autoplay never open a window.
    bool RunsHeadless() const { return headless || !calibrate.empty() || !script.empty() || autoplay > 0; }
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the arguments were understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
