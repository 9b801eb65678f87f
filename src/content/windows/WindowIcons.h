#pragma once

#include <memory>
#include <string>

#include "content/catalogue/Catalogue.h"
#include "platform/ui/Sprite.h"

namespace content {

/// A picture drawn for an icon name: a disc in a colour of its own, ringed darker.
std::shared_ptr<const engine::Sprite> MakeIconSprite(const std::string& name);

/// Draws and registers (in the current runtime's IconLibrary) a picture for every icon the catalogue
/// names.
void RegisterCatalogueIcons(const Catalogue& catalogue);

}  // namespace content
