#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/levels/LevelData.h"

namespace content {

/// Reads levels from their JSON files (assets/levels/<scene name>.json; the format is described in
/// assets/README.md).
class LevelLoader {
public:
    /// The most height samples a terrain may have (rows times columns): 512 x 512. Level files are
    /// also capped at engine::AssetFiles::kMaxBytes.
    static constexpr std::size_t kMaxTerrainSamples = 512 * 512;
    /// The most props a level's scenery may place, listed and scattered together.
    static constexpr std::size_t kMaxProps = 1024;

    /// Throws LevelError for a missing or unreadable file, invalid JSON, a missing or unknown field,
    /// a value of the wrong type or out of range, or archers and obstacles that do not fit the stage.
    static LevelData Load(const std::filesystem::path& file);
    /// The same from text; `fileName` names the source in error messages. The level takes the name.
    static LevelData Parse(const std::string& text, const std::string& fileName, const std::string& name);
    /// Every named level from `folder`, in the order given.
    static std::vector<LevelData> LoadAll(const std::filesystem::path& folder,
                                          const std::vector<std::string>& names);

    /// The levels folder of the source tree's assets.
    static std::filesystem::path DefaultFolder(const std::filesystem::path& assetsRoot);
};

}  // namespace content
