/*
 * Drives the game from start-up through scene loads to battle results. Requests for the lobby or a
 * battle show a loading screen and hand the scene change to the level manager, whose
 * finished-loading event comes back to StartLevel to pick the screen. The end of a battle sets the
 * result at once and shows its screen after a delay.
 */
#include "older_framework/GameLoopManager.h"

#include <utility>

#include "older_framework/LevelManager.h"
#include "older_framework/SaveLoadManager.h"
#include "older_framework/UIManager.h"
#include "platform/core/Time.h"

namespace Orvane {

void GameLoopManager::SetTutorialFinished() {
    // Saved at once, so the finished tutorial does not depend on a later save at quitting.
    _tutorFinish = 2;
    Save();
}

void GameLoopManager::LoadLobby() {
    if (auto* ui = UIManager::Instance()) ui->ShowLoading();
    if (auto* levels = LevelManager::Instance()) levels->LoadLobby();
}

void GameLoopManager::StartPlayCurrentLevel() {
    if (auto* ui = UIManager::Instance()) ui->ShowLoadingBattle();
    if (auto* levels = LevelManager::Instance()) levels->LoadNextLevel();
}

void GameLoopManager::NextLevel() {
    if (auto* ui = UIManager::Instance()) {
        ui->Hide();
        ui->ShowLoadingBattle();
    }
    if (auto* levels = LevelManager::Instance()) levels->LoadNextLevel();
}

void GameLoopManager::WinGame(std::function<void()> callback) {
    FinishBattle(true, std::move(callback));
}

void GameLoopManager::LoseGame(std::function<void()> callback) {
    FinishBattle(false, std::move(callback));
}

void GameLoopManager::Awake() {
    engine::Application::SetTargetFrameRate(60);
    if (auto* ui = UIManager::Instance()) ui->ShowLoading();
    if (auto* levels = LevelManager::Instance()) {
        // Kept so that OnDestroy unsubscribes from this same manager, if it still exists by then.
        _levelManager = levels;
        // Subscribed before the first load is requested below, so that its end is not missed.
        levels->EventFinishLoading.Subscribe(this, &GameLoopManager::StartLevel);
    }
    Load();
    if (auto* levels = LevelManager::Instance()) {
        // A key that was never stored reads as -1, so a first run goes to the tutorial.
        if (_tutorFinish <= 0) {
            levels->LoadTutor();
        } else {
            levels->LoadLobby();
        }
    }
}

void GameLoopManager::OnDestroy() {
    if (LevelManager* levels = _levelManager.get())
        levels->EventFinishLoading.Unsubscribe(this, &GameLoopManager::StartLevel);
}

void GameLoopManager::OnSingletonApplicationQuit() {
    Save();
}

void GameLoopManager::StartLevel() {
    _isLevelFinished = false;
    std::string scene;
    if (auto* levels = LevelManager::Instance()) scene = levels->SceneName();
    if (auto* ui = UIManager::Instance()) {
        // These literals must match the scene names in the level preset; any other name, even an
        // empty one, gets the battle screen.
        if (scene == "Lobby") {
            ui->ShowStartUI();
        } else if (scene == "Tutor") {
            ui->ShowInGame();
        } else {
            ui->ShowInGameBattle();
        }
    }
    OnStartPLayerLevel.Raise();
}

void GameLoopManager::FinishBattle(bool won, std::function<void()> callback) {
    _isLevelFinished = true;
    _lastResult = won;
    _finishTime = static_cast<std::int32_t>(engine::Time::realtimeSinceStartup());
    // The callback runs before the UI manager is looked up, so it runs even when there is no
    // screen to show.
    StartRoutine(Wait(_delayBeforeUI, [won, callback = std::move(callback)] {
        if (callback) callback();
        auto* ui = UIManager::Instance();
        if (!ui) return;
        if (won) {
            ui->ShowWinUI();
        } else {
            ui->ShowLoseUI();
        }
    }));
}

engine::Routine GameLoopManager::Wait(float duration, std::function<void()> callback) {
    float elapsed = 0;
    // A duration of 0 or less skips the loop. With 0.5 and frames of 0.2 seconds, the sum passes
    // the limit after three frames.
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (callback) callback();
}

void GameLoopManager::Load() {
    _firstEnter = SaveLoadManager::LoadInt(_firstEnterKey);
    _tutorFinish = SaveLoadManager::LoadInt(_tutorFinishKey);
}

void GameLoopManager::Save() {
    // The stored mark becomes 1, while _firstEnter keeps the value read at start-up for the whole
    // session.
    SaveLoadManager::Save(_firstEnterKey, std::int32_t{1});
    SaveLoadManager::Save(_tutorFinishKey, _tutorFinish);
}

}  // namespace Orvane
