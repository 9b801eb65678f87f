/*
 * Pairs each scene name with the function that builds it, and describes the same scenes to the
 * level manager as a preset. Both draw on the same constants, so a battle added to kBattleScenes
 * reaches the build list, the map and its level count together.
 */
#include "content/older_framework/OlderFrameworkScenes.h"

namespace content::older_framework {

std::vector<engine::SceneEntry> BuildList() {
    std::vector<engine::SceneEntry> list = {
        {kBootScene, BuildBootScene},
        {kLobbyScene, BuildLobbyScene},
        {kTutorScene, BuildTutorScene},
    };
    for (const std::string& battle : kBattleScenes)
        list.push_back({battle, [battle] { BuildBattleScene(battle); }});
    return list;
}

std::shared_ptr<const Orvane::LevelPreset> LevelPresetAsset() {
    // Made on the first call and shared, read-only, by every later one.
    static const auto preset = [] {
        auto made = std::make_shared<Orvane::LevelPreset>();
        made->Tutor = {kTutorScene, false};
        made->LobbyScene = {kLobbyScene, false};
        made->LevelsInMap = static_cast<std::int32_t>(kBattleScenes.size());
        Orvane::LevelPreset::LevelMap meadow;
        meadow.Name = "Meadow";
        for (const std::string& battle : kBattleScenes)
            meadow.Levels.push_back({battle, true});
        made->Maps.push_back(meadow);
        return std::shared_ptr<const Orvane::LevelPreset>(made);
    }();
    return preset;
}

}  // namespace content::older_framework
