#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "content/boot/GameContent.h"
#include "platform/core/Runtime.h"
#include "platform/host/WindowHost.h"

namespace app {

/// The assets folder: assets/ beside the executable or the install prefix's share/archer-duel/assets.
std::string AssetsRoot();
/// Keeps the publisher's notifications in a file beside the save.
void RecordPublisherBeside(const std::filesystem::path& saveFile);

/// Mixes the run's sound into the WAV file `path` on the game clock; false (and a message) when the
/// file cannot be written.
bool RecordAudioTo(engine::Runtime& runtime, const std::string& path);

/// Pins the scenery's detail to `detail` (a DetailBudget level's name; "auto" or empty: follows a
/// window's frames) and sets the frame budget in milliseconds (0: the default). Without either, a
/// headless run draws everything.
void SetDetail(engine::Runtime& runtime, const std::string& detail, float frameBudget);

/// Each returns the process's exit code.
/// Runs the level's calibration loop headless, seeded with `seed`, and prints its result line.
int RunCalibration(engine::Runtime& runtime, const std::shared_ptr<const content::GameContent>& content,
                   const std::string& level, std::uint32_t seed);
/// Plays by the driver commands of `script` ("-": standard input); 1 when a command failed.
int RunScript(engine::Runtime& runtime, const std::string& script);
/// Lets the bot play `levels` duels, one line per duel, shopping by `shop` (none, items or all),
/// appending a JSON line per duel to `duelLog` unless it is empty, and stopping early once level
/// `stopAfterWinning` is won (0: never).
int RunAutoplay(engine::Runtime& runtime, int levels, const std::string& shop = "items",
                const std::string& duelLog = "", int stopAfterWinning = 0);
/// The game without a window, driven by commands on standard input until they end.
int RunHeadless(engine::Runtime& runtime);
/// A window of that size (0: the default) with its GL context, or nullptr after saying how to run
/// headless when there is no display.
std::unique_ptr<engine::WindowHost> OpenWindow(engine::Runtime& runtime, int width = 0, int height = 0);
/// The game in `window` (from OpenWindow).
int RunWindow(engine::Runtime& runtime, std::unique_ptr<engine::WindowHost> window);
/// The game in a window of its own; 1 when none opens.
int RunWindow(engine::Runtime& runtime, int width = 0, int height = 0);

}  // namespace app
