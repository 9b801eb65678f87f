/*
 * Decides which scene is played and remembers how far the player has come. Once the publisher is
 * ready, the stored progress is loaded and one of three paths is taken: stay in the open scene
 * (editor mode), load the tutorial, or show the lobby. Each later scene change hides the loading
 * window and reports a level start. The level index picks a scene and wraps around the list, while
 * the visual index keeps counting up.
 */
#include "progression/LevelsManager.h"

#include <limits>

#include "foundation/ConfigSystem.h"
#include "foundation/ScenesList.h"
#include "foundation/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/publisher/Publisher.h"
#include "platform/store/Preferences.h"

namespace {

constexpr int kBootSceneBuildIndex = 0;

// The loading and lobby windows are reached by the name of their type: their classes live above
// this layer.
void ShowWindow(const char* type, float time) {
    if (BasicWindow* window = UIManager::GetByTypeName(type)) window->Show(time);
}
void HideWindow(const char* type, float time) {
    if (BasicWindow* window = UIManager::GetByTypeName(type)) window->Hide(time);
}

}  // namespace

void LevelsManager::Awake() {
    // Registered before Initialize, so readiness announced during that call still reaches this
    // object.
    engine::Publisher::AddReadyListener(this, [this] { OnLumarexReady(); });
    engine::Publisher::Initialize();
}

ScenesList* LevelsManager::GetScenesList() const {
    return ConfigSystem::Get<ScenesList>();
}

void LevelsManager::OnLumarexReady() {
    // Subscribed before any level is loaded below, so the first scene change is reported too.
    engine::SceneManager::activeSceneChanged().Subscribe(this, &LevelsManager::OnActiveSceneChanged);
    LoadData();
    CheckForEditorMode();
    if (_editorMode) {
        // Reads the same keys again; the one difference is that a missing level number becomes 0
        // instead of 1.
        SetDataForEditorMode();
        return;
    }
    if (!_tutorialFinished) {
        LoadActualLevel();
        return;
    }
    HideWindow("LoadingWindow", 0.5f);
    ShowWindow("LobbyWindow", 0);
}

void LevelsManager::LoadData() {
    _levelIndex = engine::Preferences::GetInt(_levelIndexSavekey, 0);
    _visualLevelIndex = engine::Preferences::GetInt(_visualLevelIndexSavekey, 1);
    _tutorialFinished = engine::Preferences::GetInt(_tutorialFinishedSavekey, 0) == 1;
}

void LevelsManager::CheckForEditorMode() {
    // Starting in a scene other than the boot scene means the game was entered directly at that
    // scene.
    _editorMode = engine::SceneManager::GetActiveScene().buildIndex() != kBootSceneBuildIndex;
}

void LevelsManager::SetDataForEditorMode() {
    _levelIndex = engine::Preferences::GetInt(_levelIndexSavekey, 0);
    _visualLevelIndex = engine::Preferences::GetInt(_visualLevelIndexSavekey, 0);
    _tutorialFinished = engine::Preferences::GetInt(_tutorialFinishedSavekey, 0) == 1;
}

void LevelsManager::LoadActualLevel() {
    ShowWindow("LoadingWindow", 0);
    ScenesList* scenes = GetScenesList();
    if (!scenes) return;
    // The tutorial lies outside the scene list, so the list and the level index play no part until
    // it is won.
    if (!_tutorialFinished) {
        engine::SceneManager::LoadScene(scenes->TutorialScene());
        return;
    }
    const auto& list = scenes->Scenes();
    if (list.empty()) {
        engine::Log::Error("LevelsManager: the scene list is empty; no level to load");
        return;
    }
    // A stored index from a longer list of an earlier version starts the list over, as a wrap would.
    if (_levelIndex < 0 || static_cast<std::size_t>(_levelIndex) >= list.size()) _levelIndex = 0;
    engine::SceneManager::LoadScene(list[static_cast<std::size_t>(_levelIndex)]);
}

void LevelsManager::OnActiveSceneChanged(engine::Scene /*previous*/, engine::Scene /*next*/) {
    HideWindow("LoadingWindow", 0.5f);
    // Reports the visual number, not the list index, which repeats after a wrap.
    engine::Publisher::LevelStarted(
        _tutorialFinished ? engine::Publisher::LevelType::Regular : engine::Publisher::LevelType::Tutorial,
        _visualLevelIndex, {}, "");
}

void LevelsManager::IncrementLevel() {
    if (!_tutorialFinished) {
        IncrementLevelAfterTutorial();
        return;
    }
    ScenesList* scenes = GetScenesList();
    if (!scenes) return;
    // A stored number at the 32-bit end stays there rather than wrapping (or worse).
    constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max();
    // With 3 scenes, index 2 becomes 3 and is wrapped to 0 below, while visual number 7 becomes 8.
    _levelIndex = _levelIndex == kLast ? 0 : _levelIndex + 1;
    if (_visualLevelIndex < kLast) ++_visualLevelIndex;
    if (static_cast<std::size_t>(_levelIndex) >= scenes->Scenes().size() || _levelIndex < 0) _levelIndex = 0;
    // Editor mode advances in memory only, leaving the stored progress untouched.
    if (_editorMode) return;
    engine::Preferences::SetInt(_levelIndexSavekey, _levelIndex);
    engine::Preferences::SetInt(_visualLevelIndexSavekey, _visualLevelIndex);
    engine::Preferences::Save();
}

// The visual number stays as it is, so the first regular level carries the same number as the
// tutorial.
void LevelsManager::IncrementLevelAfterTutorial() {
    _tutorialFinished = true;
    if (!_editorMode) {
        engine::Preferences::SetInt(_tutorialFinishedSavekey, 1);
        engine::Preferences::Save();
    }
    _levelIndex = 0;
}
