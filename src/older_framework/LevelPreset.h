#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace Orvane {

/// The scenes this framework plays: the tutorial, the lobby and maps of battle scenes. A
/// configuration asset: authored once, read-only at run time.
struct LevelPreset {
    struct LevelItem {
        std::string SceneName;
        bool IsAllowForRandomSelection = false;
    };

    struct LevelMap {
        std::string Name;
        std::shared_ptr<const engine::Sprite> LevelImage;
        std::vector<LevelItem> Levels;
    };

    LevelItem Tutor;
    LevelItem LobbyScene;
    std::int32_t LevelsInMap = 0;
    std::vector<LevelMap> Maps;
};

}  // namespace Orvane
