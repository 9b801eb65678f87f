#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

class ScenesList;

/// Level progression: starts the game once the publisher SDK is ready, picks the scene to play next,
/// reports level starts and keeps the level index, the level number and the tutorial flag.
class LevelsManager : public engine::Behaviour {
public:
    std::int32_t VisualLevelIndex() const { return _visualLevelIndex; }
    bool TutorialFinished() const { return _tutorialFinished; }
    /// Advances after a won level (the first call after the tutorial only marks it won).
    void IncrementLevel();
    /// Shows the loading window and loads the tutorial level, or the current regular level.
    void LoadActualLevel();

    void Awake() override;

private:
    ScenesList* GetScenesList() const;
    void OnLumarexReady();
    void LoadData();
    void CheckForEditorMode();
    void SetDataForEditorMode();
    void IncrementLevelAfterTutorial();
    void OnActiveSceneChanged(engine::Scene previous, engine::Scene next);

    std::int32_t _levelIndex = 0;
    std::int32_t _visualLevelIndex = 0;
    bool _tutorialFinished = false;
    bool _editorMode = false;
    std::string _levelIndexSavekey = "LevelManager_levelIndex";
    std::string _visualLevelIndexSavekey = "LevelManager_visualLevelIndex";
    std::string _tutorialFinishedSavekey = "LevelManager_tutorialFinished";
};
