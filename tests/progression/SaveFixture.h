#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "progression/StoreView.h"

namespace progression_testing {

/// Plays a full game state into the store at `file` through the game's own operations (money,
/// skins, bows, arrow stocks, progress past a wrap of the scene list, sound muted, the lobby lessons)
/// and saves it. The checked-in save of every format version is made with this.
void WriteFullGameState(const std::filesystem::path& file);

/// What every later build must read from that save.
StoredEntries FullGameStateEntries();

/// The ten level scenes the save was played over.
std::vector<std::string> FixtureScenes();

/// The checked-in save of format version 1.
std::filesystem::path SaveV1();

}  // namespace progression_testing
