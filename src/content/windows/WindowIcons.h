#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "content/catalogue/Catalogue.h"
#include "platform/ui/Sprite.h"

namespace content {

/// Shop pictures by the catalogue's icon names.
using IconSprites = std::map<std::string, std::shared_ptr<const engine::Sprite>>;

/// Reads the picture of every icon the catalogue names from `<assetsRoot>/<icon>.png` (drawn from the
/// models by scripts/icons). Throws CatalogueError naming the file that is missing or unreadable.
IconSprites ReadCatalogueIcons(const Catalogue& catalogue, const std::filesystem::path& assetsRoot);

/// Registers `icons` in the current runtime's IconLibrary, for the windows to show.
void RegisterIcons(const IconSprites& icons);

/// A gold coin with a rim and a raised middle, on a transparent ground.
std::shared_ptr<const engine::Sprite> MakeCoinSprite();

}  // namespace content
