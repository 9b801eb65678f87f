/*
 * Drives the display during a duel: health bars, turn banner, aim readout, tutorial hint and arrow
 * picker. ConnectHP hooks it to the healths and turn events, which from then on refresh the bars
 * and start the banner, while power and angle are polled in Update. The arrows panel is built
 * once, by Start or by the first HideArrowsPanel, and ShowArrowsPanel relies on that having
 * happened. Fades and slides keep their tween in a member, so that a new one can stop the one
 * before.
 */
#include "ui/InGameWindow.h"

#include "duel/Archer.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/PlayerController.h"
#include "foundation/EnumNames.h"
#include "foundation/ManagersSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Canvas.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"

namespace {

constexpr float kFadeTime = 0.5f;
constexpr float kSlideTime = 0.5f;
// Even an instant hide runs as a tween, because the tween's completion is what deactivates the
// panel.
constexpr float kInstantSlideTime = 0.01f;

// The "0" number format (nearest whole number) followed by a percent sign. The product stays in
// 32-bit floats: 0.285 makes 28.5 there and shows 29, where a double product would show 28.
std::string Percent(float fraction) {
    float percent = fraction * 100.0f;
    return engine::NumberText::FormatFixed(percent, 0) + "%";
}

Archer* PlayerArcher() {
    PlayerController* player = PlayerController::i.get();
    return player ? player->Archer() : nullptr;
}

// A fade of a canvas group's alpha that ends with the group (the tween belongs to it).
engine::Tween FadeGroup(engine::CanvasGroup& group, float alpha, float time) {
    // Held as a Ref, so that the getter and setter below can tell when the group is gone.
    engine::Ref<engine::CanvasGroup> target = &group;
    return engine::Tween::To(
        group, [target] { return target ? target->alpha() : 0.0f; },
        [target](float value) {
            if (target) target->SetAlpha(value);
        },
        alpha, time);
}

}  // namespace

void InGameWindow::Show(float timeToShow) {
    BasicWindow::Show(timeToShow);
    // Both refreshes do nothing until ConnectHP has supplied a health.
    RefreshPlayerHP();
    RefreshEnemyHP();
}

void InGameWindow::Start() {
    // HideArrowsPanel may have built the panel already; building again would spawn a second set of
    // buttons.
    if (!_arrowPanelInitialized) InitializeArrowsPanel();
}

void InGameWindow::Update() {
    Archer* archer = PlayerArcher();
    if (!archer) return;
    if (engine::Text* text = _archerInfoPowerText.get())
        _powerLabel.Show(*text, archer->AttackPower(), Percent);
    if (engine::Text* text = _archerInfoAngleText.get())
        _angleLabel.Show(*text, archer->AttackAngle(),
                         [](float a) { return engine::NumberText::FormatFixed(a, 0); });
}

// --- health ---------------------------------------------------------------------------------------

void InGameWindow::ConnectHP(::Health* playerHealth, ::Health* enemyHealth) {
    _playerHealth = playerHealth;
    _enemyHealth = enemyHealth;
    // The duel connects its healths once it starts: its two sides are known from then on.
    if (PlayerController* player = PlayerController::i.get())
        player->eventOnStartTurn.Subscribe(this, [this] { ShowTurnBanner(true); });
    if (EnemyController* enemy = EnemyController::i.get())
        enemy->eventOnStartTurn.Subscribe(this, [this] { ShowTurnBanner(false); });
    if (playerHealth) playerHealth->eventOnHPChanged.Subscribe(this, &InGameWindow::RefreshPlayerHP);
    if (enemyHealth) enemyHealth->eventOnHPChanged.Subscribe(this, &InGameWindow::RefreshEnemyHP);
    // The events report changes only, so the starting values are drawn here, after the healths
    // they read have been stored.
    RefreshPlayerHP();
    RefreshEnemyHP();
}

void InGameWindow::RefreshPlayerHP() {
    ::Health* health = _playerHealth.get();
    // Without a health the bar and text keep what they last showed; the enemy's refresh does the
    // same.
    if (!health) return;
    if (_playerHPBar) _playerHPBar->SetSize(health->HPPercent());
    if (_playerHPText) _playerHPText->text = Percent(health->HPPercent());
}

void InGameWindow::RefreshEnemyHP() {
    ::Health* health = _enemyHealth.get();
    if (!health) return;
    if (_enemyHPBar) _enemyHPBar->SetSize(health->HPPercent());
    if (_enemyHPText) _enemyHPText->text = Percent(health->HPPercent());
}

// --- turn banner ----------------------------------------------------------------------------------

void InGameWindow::ShowTurnBanner(bool playersTurn) {
    engine::CanvasGroup* banner = _turnBannerCG.get();
    if (!banner) return;
    if (_turnBannerText) _turnBannerText->text = playersTurn ? "Your turn" : "Enemy's turn";
    // The routine has to stop along with the tween: an earlier banner's routine would otherwise
    // wake up and fade out the new one.
    _turnBanner_c.Stop();
    _turnBannerTween.Kill();
    banner->gameObject().SetActive(true);
    _turnBanner_c = StartRoutine(TurnBanner_c());
}

engine::Routine InGameWindow::TurnBanner_c() {
    constexpr float kFade = 0.25f, kHold = 1.2f;
    if (engine::CanvasGroup* banner = _turnBannerCG.get()) _turnBannerTween = FadeGroup(*banner, 1, kFade);
    // The wait covers the fade-in as well: 0.25 + 1.2 = 1.45 seconds, then 0.25 to fade out, 1.7
    // in all.
    co_await engine::WaitSeconds{kFade + kHold};
    // Looked up again after each wait, since the banner may have been destroyed in the meantime.
    engine::CanvasGroup* banner = _turnBannerCG.get();
    if (!banner) co_return;
    _turnBannerTween = FadeGroup(*banner, 0, kFade);
    co_await engine::WaitSeconds{kFade};
    if (engine::CanvasGroup* shown = _turnBannerCG.get()) shown->gameObject().SetActive(false);
}

// --- archer info ----------------------------------------------------------------------------------

void InGameWindow::ShowArcherInfo() {
    FadeArcherInfo(1);
}

void InGameWindow::HideArcherInfo() {
    FadeArcherInfo(0);
}

void InGameWindow::FadeArcherInfo(float alpha) {
    // The new fade reads its start from the current alpha, so turning back half way does not jump.
    _archerInfoFadeTween.Kill();
    if (engine::CanvasGroup* panel = _archerInfoPanelCG.get())
        _archerInfoFadeTween = FadeGroup(*panel, alpha, kFadeTime);
}

// --- tutorial hint --------------------------------------------------------------------------------

void InGameWindow::TryShowTutorial() {
    LevelsManager* levels = ManagersSystem::Get<LevelsManager>();
    if (!levels || levels->TutorialFinished()) return;
    engine::CanvasGroup* hint = _tutorialCG.get();
    if (!hint) return;
    // A fade-out still running would otherwise deactivate the hint just shown.
    _tutorialFadeTween.Kill();
    // Starts from fully clear, even when a fade-out was cut short half way.
    hint->SetAlpha(0);
    hint->gameObject().SetActive(true);
    _tutorialFadeTween = FadeGroup(*hint, 1, kFadeTime);
}

void InGameWindow::TryHideTutorial() {
    engine::CanvasGroup* hint = _tutorialCG.get();
    // Unlike TryShowTutorial this does not ask whether the tutorial is finished, so a hint still
    // up can be hidden after that.
    if (!hint || !hint->gameObject().activeSelf()) return;
    _tutorialFadeTween.Kill();
    engine::Ref<engine::CanvasGroup> target = hint;
    // The object stays active until the fade ends, so a second call during the fade restarts it
    // from the alpha reached.
    _tutorialFadeTween = FadeGroup(*hint, 0, kFadeTime).OnComplete([target] {
        if (target) target->gameObject().SetActive(false);
    });
}

// --- arrows panel ---------------------------------------------------------------------------------

ArrowButton* InGameWindow::SpawnedArrowButton(ArrowType type) const {
    auto it = _spawnedArrowButtons.find(type);
    return it == _spawnedArrowButtons.end() ? nullptr : it->second.get();
}

void InGameWindow::InitializeArrowsPanel() {
    // Set first, because the HideArrowsPanel call at the end would otherwise come back here
    // without end.
    _arrowPanelInitialized = true;
    // Read before any slide moves the panel; ShowArrowsPanel slides back to this height.
    if (_arrowPanel) _arrowPanelStartPosition = _arrowPanel->transform().localPosition();
    // Relies on the arrow types being numbered from 0 without gaps.
    for (std::size_t i = 0; i < EnumCount<ArrowType>(); ++i) {
        auto type = static_cast<ArrowType>(i);
        ArrowButton* button = engine::Instantiate(_arrowButtonTemplate, _parentForArrowButtons.get());
        if (!button) {
            engine::Log::Error("InGameWindow: the arrow button template has no ArrowButton");
            continue;
        }
        _spawnedArrowButtons[type] = button;
        button->Initialize(type);
        button->eventOnPressed.Subscribe(this, &InGameWindow::OnArrowButtonPressed);
    }
    // Brings the layout up to date with the new buttons before the hide below reads the panel's
    // height.
    engine::Canvas::ForceUpdateCanvases();
    OnArrowButtonPressed(ArrowType::Base);
    HideArrowsPanel(true);
}

void InGameWindow::OnArrowButtonPressed(ArrowType type) {
    if (Archer* archer = PlayerArcher())
        archer->ChangeArrowType(type);
    else
        engine::Log::Error("InGameWindow: no player archer to take the arrow type");
    // Recorded and framed even without an archer, so the buttons still agree with
    // _activeArrowType.
    _activeArrowType = type;
    for (const auto& [buttonType, button] : _spawnedArrowButtons)
        if (button) button->ChangeSelectedState(buttonType == type);
}

void InGameWindow::ShowArrowsPanel(bool setToDefaultType) {
    if (setToDefaultType) OnArrowButtonPressed(ArrowType::Base);
    PlayerDataManager* inventory = ManagersSystem::Get<PlayerDataManager>();
    // With fewer than two entries, as in the first-run stock that holds only `Base`, there is
    // nothing to choose between and the panel stays closed.
    if (!inventory || inventory->ArrowsStorage().size() < 2) return;
    for (const auto& [type, button] : _spawnedArrowButtons) {
        if (!button) continue;
        std::int32_t count = inventory->GetArrowsCount(type);
        // `Base` is offered whatever its count; another type's button shows only while some of it
        // is left.
        button->gameObject().SetActive(type == ArrowType::Base || count > 0);
        button->UpdateCount(count);
    }
    // The selected type may have run out since the last turn. Its button is now hidden, so the
    // choice falls back to `Base`.
    if (_activeArrowType != ArrowType::Base && inventory->GetArrowsCount(_activeArrowType) <= 0)
        OnArrowButtonPressed(ArrowType::Base);
    if (!_arrowPanel) return;
    _arrowPanel->gameObject().SetActive(true);
    SlideArrowPanelTo(_arrowPanelStartPosition.y, kSlideTime, false);
}

void InGameWindow::HideArrowsPanel(bool instant) {
    if (!_arrowPanelInitialized) {
        InitializeArrowsPanel();
        // Building ends with an instant hide of its own, so `instant` makes no difference on this
        // path.
        return;
    }
    if (!_arrowPanel) return;
    // The target is one panel height below zero: a panel 200 high slides to local y -200.
    SlideArrowPanelTo(-_arrowPanel->rect().height, instant ? kInstantSlideTime : kSlideTime, true);
}

void InGameWindow::SlideArrowPanelTo(float localY, float time, bool deactivateWhenDone) {
    // One slide at a time: an older slide-out finishing later would hide a panel that was shown again.
    _arrowPanelSlideTween.Kill();
    engine::RectTransform* panel = _arrowPanel.get();
    if (!panel) return;
    _arrowPanelSlideTween = engine::Tween::LocalMoveY(panel->transform(), localY, time);
    // A slide-in ends here, since only a slide-out may switch the panel off when it completes.
    if (!deactivateWhenDone) return;
    engine::Ref<engine::GameObject> object = &panel->gameObject();
    _arrowPanelSlideTween.OnComplete([object] {
        if (object) object->SetActive(false);
    });
}
