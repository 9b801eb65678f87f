#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "content/catalogue/Catalogue.h"
#include "content/levels/LevelData.h"
#include "content/prefabs/DuelAssets.h"
#include "content/windows/WindowIcons.h"

namespace content {

/// Everything authored that the game reads once at start-up: the catalogue, the duel's animation
/// data and every level named by the scene list. Read-only afterwards; the scene builders share it.
struct GameContent {
    Catalogue catalogue;
    DuelAssets duel;
    /// By scene name: the tutorial and every entry of the scene list.
    std::map<std::string, LevelData> levels;
    /// The shop's pictures, by icon name (assets/icons/...).
    IconSprites icons;

    /// Reads it all from `assetsRoot` (catalogue/, animation/, levels/, icons/). Throws CatalogueError or
    /// LevelError naming the file, the entry and the problem; a missing animation file is a
    /// LevelError too, since no level can be played without it; a missing icon picture a CatalogueError.
    static std::shared_ptr<const GameContent> Load(const std::filesystem::path& assetsRoot);

    /// The level of that scene, or nullptr.
    const LevelData* Level(const std::string& sceneName) const;
};

}  // namespace content
