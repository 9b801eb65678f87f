#pragma once

#include <map>

#include "duel/DuelWindows.h"
#include "foundation/ArrowType.h"
#include "foundation/BasicWindow.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "ui/ArrowButton.h"
#include "ui/NumberLabel.h"

class Health;

/// The window over a duel: the aim's angle and power, both archers' health, the tutorial hint and the
/// arrows panel that slides up from the bottom edge between shots.
class InGameWindow : public BasicWindow, public DuelHud {
public:
    // Authored.
    engine::Ref<engine::CanvasGroup> _archerInfoPanelCG;
    engine::Ref<engine::Text> _archerInfoAngleText;
    engine::Ref<engine::Text> _archerInfoPowerText;
    engine::Ref<engine::Scrollbar> _playerHPBar;
    engine::Ref<engine::Text> _playerHPText;
    engine::Ref<engine::Scrollbar> _enemyHPBar;
    engine::Ref<engine::Text> _enemyHPText;
    engine::Ref<engine::CanvasGroup> _tutorialCG;
    /// "Your turn" / "Enemy's turn", shown for a moment at each turn's start.
    engine::Ref<engine::CanvasGroup> _turnBannerCG;
    engine::Ref<engine::Text> _turnBannerText;
    /// Rests at its authored local position; hidden just below its parent's origin.
    engine::Ref<engine::RectTransform> _arrowPanel;
    engine::Ref<engine::Transform> _parentForArrowButtons;
    engine::Prefab<ArrowButton> _arrowButtonTemplate;

    /// Fades the window in, then refreshes both health displays.
    void Show(float timeToShow) override;
    /// Follows both healths from now on and shows them at once.
    void ConnectHP(::Health* playerHealth, ::Health* enemyHealth) override;
    /// Fades the turn banner in with whose turn it is, and out again after a moment.
    void ShowTurnBanner(bool playersTurn);
    void ShowArcherInfo() override;
    void HideArcherInfo() override;
    /// Fades the hint in, in the tutorial level only.
    void TryShowTutorial() override;
    /// Fades the hint out if it is shown.
    void TryHideTutorial() override;
    /// Slides the panel in, with a button for `Base` and for each type in stock; with fewer than two
    /// stock entries the panel stays hidden. A selected type that ran out falls back to `Base`.
    void ShowArrowsPanel(bool setToDefaultType) override;
    /// Slides the panel out of sight (in 0.01 s when `instant`, else 0.5 s), then deactivates it.
    void HideArrowsPanel(bool instant) override;

    ArrowType ActiveArrowType() const { return _activeArrowType; }
    /// The button of `type`, or nullptr before the panel is built.
    ArrowButton* SpawnedArrowButton(ArrowType type) const;

    void Start() override;
    void Update() override;

private:
    void InitializeArrowsPanel();
    void OnArrowButtonPressed(ArrowType type);
    void SlideArrowPanelTo(float localY, float time, bool deactivateWhenDone);
    void FadeArcherInfo(float alpha);
    void RefreshPlayerHP();
    void RefreshEnemyHP();
    engine::Routine TurnBanner_c();

    NumberLabel _powerLabel, _angleLabel;
    engine::Vector3 _arrowPanelStartPosition{0};
    bool _arrowPanelInitialized = false;
    std::map<ArrowType, engine::Ref<ArrowButton>> _spawnedArrowButtons;
    engine::Ref<::Health> _playerHealth;
    engine::Ref<::Health> _enemyHealth;
    engine::Tween _archerInfoFadeTween;
    engine::Tween _arrowPanelSlideTween;
    engine::Tween _tutorialFadeTween;
    engine::Tween _turnBannerTween;
    engine::RoutineHandle _turnBanner_c;
    ArrowType _activeArrowType = ArrowType::Base;
};
