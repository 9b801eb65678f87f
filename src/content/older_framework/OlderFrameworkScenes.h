#pragma once

#include <memory>
#include <string>
#include <vector>

#include "older_framework/LevelPreset.h"
#include "platform/core/Scene.h"

/// The older game-loop framework's own scenes: a boot scene that holds its managers and screens for the
/// whole run, and the content scenes its level manager loads on top of it.
namespace content::older_framework {

inline const std::string kBootScene = "OlderBoot";
inline const std::string kLobbyScene = "Lobby";
inline const std::string kTutorScene = "Tutor";
inline const std::vector<std::string> kBattleScenes = {"Battle1", "Battle2"};

/// The build list, boot scene first: `runtime.SetBuildList(BuildList()); runtime.LoadSceneNow(0);`.
std::vector<engine::SceneEntry> BuildList();
/// The scenes the level manager loads: the tutorial, the lobby and one map of the two battles.
std::shared_ptr<const Orvane::LevelPreset> LevelPresetAsset();

void BuildBootScene();
void BuildLobbyScene();
void BuildTutorScene();
void BuildBattleScene(const std::string& name);

}  // namespace content::older_framework
