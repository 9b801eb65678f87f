/*
 * Swaps content scenes with coroutines and keeps the level counters. A request sets _nextScene,
 * then either loads it directly or unloads the current scene and goes on from the unloading event.
 * _currentSceneName decides between the two: it is filled after a load and emptied after an
 * unload. The counters are read in Awake and written on pause and on quitting.
 */
#include "older_framework/LevelManager.h"

#include "older_framework/SaveLoadManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace Orvane {

void LevelManager::IncreaseLevelByOne() {
    _currentLevel += 1;
    _globalLevelNumber += 1;
}

void LevelManager::LoadNextLevel() {
    std::optional<std::string> scene = ChooseLevel();
    // With nothing to choose from, the current scene stays loaded.
    if (!scene) return;
    _nextScene = *scene;
    LoadOrReplace();
}

void LevelManager::LoadTutor() {
    if (!_levelPreset) {
        engine::Log::Error("LevelManager: no level preset to load the tutorial from");
        return;
    }
    _nextScene = _levelPreset->Tutor.SceneName;
    LoadOrReplace();
}

void LevelManager::LoadLobby() {
    if (!_levelPreset) {
        engine::Log::Error("LevelManager: no level preset to load the lobby from");
        return;
    }
    _nextScene = _levelPreset->LobbyScene.SceneName;
    LoadOrReplace();
}

void LevelManager::LoadLevel(const std::string& aSceneName) {
    StartRoutine(AsyncLoadScene(aSceneName));
}

void LevelManager::UnloadCurrentAndLoadNextLevel(const std::string&) {
    // Subscribed for this one unload; UnloadedHandler takes itself off again.
    EventFinishUnloading.Subscribe(this, &LevelManager::UnloadedHandler);
    UnloadScene(_currentSceneName);
}

void LevelManager::Awake() {
    LoadData();
}

void LevelManager::OnApplicationPause(bool) {
    SaveData();
}

void LevelManager::OnSingletonApplicationQuit() {
    SaveData();
}

std::optional<std::string> LevelManager::ChooseLevel() const {
    if (!_levelPreset || _levelPreset->Maps.empty() || _levelPreset->Maps.front().Levels.empty()) {
        engine::Log::Error("LevelManager: the level preset has no level in its first map to choose");
        return std::nullopt;
    }
    const auto& levels = _levelPreset->Maps.front().Levels;
    // The result is used directly as an index, so it has to lie between 0 and size - 1: with three
    // levels, 0, 1 or 2. The level counters play no part in the choice.
    int index = engine::Random::Range(0, static_cast<int>(levels.size()));
    return levels[static_cast<std::size_t>(index)].SceneName;
}

void LevelManager::LoadOrReplace() {
    if (_currentSceneName.empty()) {
        LoadLevel(_nextScene);
    } else {
        UnloadCurrentAndLoadNextLevel(_currentSceneName);
    }
}

void LevelManager::UnloadedHandler() {
    // Left subscribed, the handler would run again on the next unload and start an extra load.
    EventFinishUnloading.Unsubscribe(this, &LevelManager::UnloadedHandler);
    LoadLevel(_nextScene);
}

void LevelManager::UnloadScene(const std::string& aSceneName) {
    StartRoutine(AsyncUnloadScene(aSceneName));
}

// The name is taken by value because the coroutine outlives the call, and the member passed in may
// change between frames.
engine::Routine LevelManager::AsyncLoadScene(std::string aSceneName) {
    // Watch this load's own operation: a later request replaces `_operation`.
    engine::AsyncOperation operation =
        engine::SceneManager::LoadSceneAsync(aSceneName, engine::LoadSceneMode::Additive);
    _operation = operation;
    if (!operation.valid()) co_return;  // the scene manager has said why
    // Activation is held back here and allowed by the loop once progress reaches 0.9.
    operation.SetAllowSceneActivation(false);
    while (!operation.isDone()) {
        if (operation.progress() >= 0.9f) operation.SetAllowSceneActivation(true);
        co_await engine::NextFrame{};
    }
    co_await engine::WaitSeconds{0.2f};
    // Set before the event is raised, because GameLoopManager::StartLevel reads SceneName() in its
    // handler to pick the screen.
    _currentSceneName = aSceneName;
    if (!engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(aSceneName)))
        engine::Log::Error("LevelManager: scene '" + aSceneName + "' could not be made the active scene");
    EventFinishLoading.Raise();
}

engine::Routine LevelManager::AsyncUnloadScene(std::string aSceneName) {
    co_await engine::WaitSeconds{0.1f};
    engine::AsyncOperation operation = engine::SceneManager::UnloadSceneAsync(aSceneName);
    _operation = operation;
    if (!operation.valid()) co_return;  // the scene manager has said why
    while (!operation.isDone()) {
        if (operation.progress() >= 0.9f) operation.SetAllowSceneActivation(true);
        co_await engine::NextFrame{};
    }
    // Emptied before the event, so that no scene counts as current when the handler starts the
    // next load.
    _currentSceneName.clear();
    EventFinishUnloading.Raise();
}

void LevelManager::LoadData() {
    _currentLevel = SaveLoadManager::LoadInt(_currentLevelId);
    if (_currentLevel < 0) _currentLevel = 0;
    _currentMap = SaveLoadManager::LoadInt(_currentMapId);
    // Without a stored map the level is dropped too: a stored level of 5 becomes 0. The overall
    // number is read separately and survives.
    if (_currentMap < 0) {
        _currentMap = 0;
        _currentLevel = 0;
    }
    _globalLevelNumber = SaveLoadManager::LoadInt(_globalLevelId);
    if (_globalLevelNumber < 0) _globalLevelNumber = 0;
}

void LevelManager::SaveData() {
    SaveLoadManager::Save(_currentLevelId, _currentLevel);
    SaveLoadManager::Save(_currentMapId, _currentMap);
    SaveLoadManager::Save(_globalLevelId, _globalLevelNumber);
}

}  // namespace Orvane
