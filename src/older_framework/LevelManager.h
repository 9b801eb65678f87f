#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "older_framework/LevelPreset.h"
#include "older_framework/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace Orvane {

/// Loads one content scene at a time in the background, on top of the boot scene that holds the
/// managers, and remembers the player's level, map and overall level number.
class LevelManager : public SingletonBehaviour<LevelManager> {
public:
    using LevelManagerDelegate = std::function<void()>;

    static inline const std::string _currentLevelId = "CURRENT_LEVEL_ID";
    static inline const std::string _currentMapId = "CURRENT_MAP_ID";
    static inline const std::string _globalLevelId = "GLOBAL_LEVEL_ID";

    /// Raised once a scene has loaded and has been made the active scene.
    engine::Event<> EventFinishLoading;
    /// Raised once the current scene has been unloaded.
    engine::Event<> EventFinishUnloading;

    // Authored; the three numbers are replaced by the stored values on creation.
    std::int32_t _currentLevel = 0;
    std::int32_t _currentMap = 0;
    std::int32_t _globalLevelNumber = 0;
    std::shared_ptr<const LevelPreset> _levelPreset;

    /// The level number shown to the player.
    std::int32_t GlobalCurrentLevel() const { return _globalLevelNumber + 1; }
    /// The content scene loaded now; empty when none.
    const std::string& SceneName() const { return _currentSceneName; }

    /// Counts a won level; stored when the application pauses or quits.
    void IncreaseLevelByOne();
    /// Loads a battle scene of the first map, picked at random, in place of the current scene.
    void LoadNextLevel();
    void LoadTutor();
    void LoadLobby();
    /// Loads `aSceneName` on top of what is loaded.
    void LoadLevel(const std::string& aSceneName);
    /// Unloads the current scene, then loads the scene chosen last. The argument is not used.
    void UnloadCurrentAndLoadNextLevel(const std::string& aSceneName);

    void Awake() override;
    void OnApplicationPause(bool paused) override;

protected:
    void OnSingletonApplicationQuit() override;

private:
    std::optional<std::string> ChooseLevel() const;
    void LoadOrReplace();
    void UnloadedHandler();
    void UnloadScene(const std::string& aSceneName);
    engine::Routine AsyncLoadScene(std::string aSceneName);
    engine::Routine AsyncUnloadScene(std::string aSceneName);
    void LoadData();
    void SaveData();

    std::string _currentSceneName;
    std::string _nextScene;
    engine::AsyncOperation _operation;
};

}  // namespace Orvane
