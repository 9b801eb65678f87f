#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "content/catalogue/Catalogue.h"
#include "platform/core/Prefab.h"

namespace content {

/// Reads the catalogue from its JSON files: arrows.json, effects.json, archer_skins.json,
/// bow_skins.json, scenes.json and joystick.json in one folder.
class CatalogueLoader {
public:
    /// Turns a visual-effect name into its template; an empty template means the name is unknown.
    using VfxResolver = std::function<engine::Prefab<>(const std::string& name)>;

    /// Throws CatalogueError for a missing or unreadable file, a field of the wrong type, an unknown
    /// name, a duplicate or missing record, or a value out of range. Without `resolveVfx` the effect
    /// templates stay unresolved (only their names are kept).
    static Catalogue Load(const std::filesystem::path& folder, const VfxResolver& resolveVfx = {});

    /// The catalogue folder of the source tree's assets.
    static std::filesystem::path DefaultFolder(const std::filesystem::path& assetsRoot);
};

}  // namespace content
