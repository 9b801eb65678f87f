#pragma once

#include <functional>
#include <string>

#include "older_framework/SingletonBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {
class Transform;
}

namespace Orvane {

class GameLoopManager;
class InGameUI;

/// Switches this framework's screens: one of them is the current menu at a time; the loading ring and
/// the battle-loading screen are also shown around scene loads. Fades run on scaled time; the result
/// panels pop in on real time.
class UIManager : public SingletonBehaviour<UIManager> {
public:
    // Authored
    engine::Ref<engine::GameObject> _startUI;
    engine::Ref<engine::GameObject> _inGameUI;
    engine::Ref<engine::GameObject> _winUI;
    engine::Ref<engine::GameObject> _loseUI;
    engine::Ref<engine::GameObject> _loadingUI;
    engine::Ref<engine::GameObject> _loadingDots;
    engine::Ref<engine::GameObject> _battleLoading;
    engine::Ref<engine::GameObject> _winUIAnim;
    engine::Ref<engine::GameObject> _loseUIAnim;
    engine::Ref<engine::CanvasGroup> _startScreenGroup;
    engine::Ref<engine::CanvasGroup> _inGameScreenGroup;
    engine::Ref<engine::CanvasGroup> _loadingScreenGroup;
    engine::Ref<engine::CanvasGroup> _battleLoadingScreenGroup;
    engine::Ref<InGameUI> _inGameUIController;

    InGameUI* InGameController() const { return _inGameUIController.get(); }
    /// The screen shown last through the menu switch, or nullptr.
    engine::GameObject* CurrentMenu() const { return _currentMenu.get(); }
    /// Name of the last enemy, for the lose screen; empty unless set.
    const std::string& LastEnemtName() const { return _lastEnemtName; }
    void SetLastEnemtName(std::string name) { _lastEnemtName = std::move(name); }

    void ShowLoading();
    void ShowLoadingBattle();
    /// Hides the loading screen and its ring; the current menu stays as it is.
    void HideLoading();
    void ShowStartUI();
    void ShowInGame();
    /// After 2 s the battle-loading screen fades out over 1 s, then the in-game screen is shown.
    void ShowInGameBattle();
    /// Fades the in-game screen out; it stays the current menu.
    void HideInGame();
    void ShowWinUI();
    void ShowLoseUI();
    /// Hides the current menu; there is none afterwards.
    void Hide();
    void ResetOnStart();
    void SetupInGameDistance(engine::Transform& player, engine::Transform& enemy);

    void Start() override;
    void OnDestroy() override;

private:
    void Show(engine::GameObject* ui);
    void PopIn(engine::GameObject* part, engine::GameObject* screen);
    void StartLevel();
    engine::Routine CanvasAlphaLerp(engine::Ref<engine::CanvasGroup> group, bool inverse, float duration,
                                    std::function<void()> callback);
    engine::Routine Wait(float duration, std::function<void()> callback);

    engine::Ref<engine::GameObject> _currentMenu;
    std::string _lastEnemtName;
    // The game loop manager whose OnStartLevel StartLevel follows.
    engine::Ref<GameLoopManager> _gameLoop;
};

}  // namespace Orvane
