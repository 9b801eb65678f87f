#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "older_framework/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace Orvane {

class LevelManager;

/// Runs this framework's game: starts in the tutorial or the lobby, switches the screens when a scene
/// has loaded, and ends battles with a win or a loss.
class GameLoopManager : public SingletonBehaviour<GameLoopManager> {
public:
    static inline const std::string _firstEnterKey = "FIRST_ENTER";
    static inline const std::string _tutorFinishKey = "TUTOR_FINISH_KEY";

    /// Offered to the screens; never raised here.
    engine::Event<> OnStartLevel;
    /// Raised each time a scene has loaded, after its screen is shown.
    engine::Event<> OnStartPLayerLevel;

    // Authored; `_tutorFinish` is replaced by the stored value on creation (0 or less: not finished,
    // 2: finished).
    std::int32_t _tutorFinish = 0;
    /// Seconds between the end of a battle and its result screen.
    float _delayBeforeUI = 0;

    bool LastResult() const { return _lastResult; }
    /// True from the end of a battle until the next scene has loaded.
    bool IsLevelFinished() const { return _isLevelFinished; }
    /// The value "FIRST_ENTER" held at start-up (-1 when absent).
    std::int32_t FirstEnter() const { return _firstEnter; }
    /// Whole seconds of real time since start-up at the end of the last battle.
    std::int32_t FinishTime() const { return _finishTime; }

    void SetTutorialFinished();
    void LoadLobby();
    void StartPlayCurrentLevel();
    void StartButtonClick() { StartPlayCurrentLevel(); }
    void NextLevel();
    /// Ends the battle as won: after `_delayBeforeUI` seconds, `callback` (may be empty), then the win
    /// screen.
    void WinGame(std::function<void()> callback);
    /// Ends the battle as lost, like WinGame with the lose screen.
    void LoseGame(std::function<void()> callback);

    void Awake() override;
    void OnDestroy() override;

protected:
    void OnSingletonApplicationQuit() override;

private:
    void StartLevel();
    void FinishBattle(bool won, std::function<void()> callback);
    engine::Routine Wait(float duration, std::function<void()> callback);
    void Load();
    void Save();

    std::int32_t _firstEnter = -1;
    [[maybe_unused]] std::int32_t _startTime = 0;
    std::int32_t _finishTime = 0;
    [[maybe_unused]] std::int32_t _levelTryCount = 0;
    bool _isLevelFinished = false;
    bool _lastResult = false;
    [[maybe_unused]] bool _hangarStatus = false;
    [[maybe_unused]] bool _rateUsShowed = false;
    // The level manager whose loads StartLevel follows.
    engine::Ref<LevelManager> _levelManager;
};

}  // namespace Orvane
