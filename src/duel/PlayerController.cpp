/*
 * Runs the player's side of a turn, from the effects at its start to the released arrow. StartTurn
 * grants control, pointer events begin and end a draw, Update feeds the stick to the archer, and
 * Shoot_c takes control away again. The flag _controlActivated gates the input handlers and the
 * per-frame work, so touches outside the turn do nothing. One projection previews the current
 * draw, and the other keeps the last shot to show in the next turn.
 */
#include "duel/PlayerController.h"

#include <algorithm>

#include "duel/Archer.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/Arrow.h"
#include "duel/EffectsHandler.h"
#include "duel/Health.h"
#include "duel/JoyStick.h"
#include "duel/Projection.h"
#include "foundation/ManagersSystem.h"
#include "foundation/UIManager.h"
#include "progression/PlayerDataManager.h"
#include "ui/InGameWindow.h"

engine::Ref<PlayerController> PlayerController::i;

JoyStick* PlayerController::JoyStick() {
    // The method hides the class of the same name in this scope, so the type needs the leading
    // colons.
    return ManagersSystem::Get<::JoyStick>();
}

InGameWindow* PlayerController::InGameWindow() const {
    return UIManager::Get<::InGameWindow>();
}

void PlayerController::Awake() {
    i = this;
    _archer = GetComponent<::Archer>();
    if (_archer) _archer->eventOnSpawnArrow.Subscribe(this, &PlayerController::OnArrowReleased);
    _health = GetComponent<::Health>();
    if (_health) _health->eventOnDied.Subscribe(this, &PlayerController::OnDied);
    _effectsHandler = GetComponent<::EffectsHandler>();
    if (_effectsHandler)
        _effectsHandler->eventRequestForceStopTurn.Subscribe(this, &PlayerController::RecieveForceStopTurn);
    if (::JoyStick* joystick = JoyStick()) {
        joystick->PointerUp.Subscribe(this, &PlayerController::OnPointerUp);
        joystick->PointerDown.Subscribe(this, &PlayerController::OnPointerDown);
        // The stick stays off until StartTurn enables it.
        joystick->DisableJoystick();
    }
    _firstTurn = true;
}

// Uses the archer found in Awake. Without player data the base arrow is still set, but the skins
// stay as they are.
void PlayerController::Start() {
    _archer->ChangeArrowType(ArrowType::Base);
    PlayerDataManager* player = ManagersSystem::Get<PlayerDataManager>();
    if (!player) return;
    _archer->SkinManager()->ChangeArcherSkin(player->SelectedArcherSkin());
    _archer->SkinManager()->ChangeBowSkin(player->SelectedBowSkin());
}

engine::Routine PlayerController::StartTurn() {
    // The turn loop runs this inline in its own routine, so it does not stop with this component.
    engine::Ref<PlayerController> self = this;
    // Cleared before the effects run, so only a stop requested during TurnStart ends this turn.
    _requestForceEndTurn = false;
    co_await _effectsHandler->TurnStart();
    if (!self) co_return;
    // Leaving here means control and joystick are never switched on for this turn.
    if (_requestForceEndTurn) {
        eventOnForceEndTurn.Raise();
        co_return;
    }
    eventOnStartTurn.Raise();
    if (::JoyStick* joystick = JoyStick()) joystick->EnableJoystick();
    _controlActivated = true;
    if (::InGameWindow* window = InGameWindow()) {
        window->TryShowTutorial();
        window->ShowArrowsPanel(false);
    }
    // Before the first shot there is no previous curve to show.
    if (!_firstTurn && _lastTurnProjection) _lastTurnProjection->Show();
}

// Only records the request; StartTurn acts on it once the effects have finished.
void PlayerController::RecieveForceStopTurn() {
    _requestForceEndTurn = true;
}

// From here on Update no longer reads the stick, so these values are not overwritten each frame.
void PlayerController::ActivateTutorialLock(float angle, float power) {
    _tutorialLockControl = true;
    _archer->UpdateShootParameters(angle, power, false);
}

void PlayerController::Update() {
    if (!_controlActivated) return;
    // A touch that came while the archer was still busy with the last draw (aiming after a tap, the
    // string returning after a cancel) was refused; it draws as soon as the archer is free again, so
    // that its release reads a live power and can shoot.
    if (_touching && _archer->State() == ArcherState::Idle) _archer->StartAim();
    // After a cancelled draw the archer can still be in Aim; _removedArrow keeps the preview from
    // coming back then.
    if (_currentTurnProjection && !_currentTurnProjection->ShowState() &&
        _archer->State() == ArcherState::Aim && !_removedArrow)
        _currentTurnProjection->Show();
    // Placed after the redraw and the preview, so both still work under the tutorial lock.
    if (_tutorialLockControl) return;
    ::JoyStick* joystick = JoyStick();
    if (!joystick) return;
    engine::Vector2 d = joystick->Direction();
    // The sign is turned, so a negative stick y aims upward: -0.5 gives 42.5 degrees, while -1
    // gives 85 and is cut to 60.
    float a = -(d.y * _maxAngle);
    float angle = a < _forceAnglesBorders.x ? _forceAnglesBorders.x
                                            : (a > _forceAnglesBorders.y ? _forceAnglesBorders.y : a);
    // A stick at (1, 1) has length 1.41, hence the cap.
    float power = std::min(glm::length(d), 1.0f);
    _archer->UpdateShootParameters(angle, power, false);
}

// Comes after Update, so the dots use the angle and power set in the same frame.
void PlayerController::LateUpdate() {
    if (!_controlActivated || !_currentTurnProjection) return;
    if (engine::Transform* start = _archer->ParentForSpawnProjection())
        _currentTurnProjection->RecalculatePoints(*start, _archer->PhysicalAttackPower());
}

void PlayerController::OnPointerDown() {
    if (!_controlActivated) return;
    _touching = true;
    _removedArrow = false;
    _archer->UpdateShootParameters(0, 0, false);
    _archer->StartAim();
    // Again once drawing: a release before the next frame must not read the last shot's power.
    _archer->UpdateShootParameters(0, 0, false);
    if (::InGameWindow* window = InGameWindow()) {
        window->TryHideTutorial();
        window->ShowArcherInfo();
        window->HideArrowsPanel(false);
    }
}

void PlayerController::OnPointerUp() {
    if (!_controlActivated) return;
    _touching = false;
    ::InGameWindow* window = InGameWindow();
    // A release at 0.15 puts the arrow away and one at 0.2 shoots. After putting it away control
    // stays on, so the player can draw again in the same turn.
    if (_archer->AttackPower() < kMinShootPower) {
        if (window) window->ShowArrowsPanel(false);
        engine::Ref<Projection> projection = _currentTurnProjection;
        // The callback holds its own reference to the projection, not this component, and checks
        // it because the projection may be gone by then.
        _archer->RemoveArrow([projection] {
            if (projection) projection->Hide();
        });
        if (_currentTurnProjection) _currentTurnProjection->Hide();
        _removedArrow = true;
    } else {
        StartRoutine(Shoot_c());
    }
    if (window) window->HideArcherInfo();
}

// Shoots without the minimum power check that OnPointerUp makes.
void PlayerController::Shoot() {
    StartRoutine(Shoot_c());
}

engine::Routine PlayerController::Shoot_c() {
    _touching = false;
    bool shot = _archer->TryShoot();
    // With control off, Update stops writing stick values, so the retries below keep the released
    // aim.
    _controlActivated = false;
    if (::JoyStick* joystick = JoyStick()) joystick->DisableJoystick();
    if (_lastTurnProjection) {
        // Stores the curve of this shot, shifted by 0.1 in z, for StartTurn to show next time.
        if (engine::Transform* start = _archer->ParentForSpawnProjection())
            _lastTurnProjection->RecalculatePoints(*start, _archer->PhysicalAttackPower(), {0, 0, 0.1f});
    }
    if (_currentTurnProjection) _currentTurnProjection->Hide();
    if (_lastTurnProjection) _lastTurnProjection->Hide();
    _firstTurn = false;
    float angle = _archer->AttackAngle();
    float power = _archer->AttackPower();
    // The archer may refuse the first try, so it is repeated once per frame with the saved angle
    // and power until it succeeds.
    while (!shot) {
        // An archer back in Idle is brought to Aim by nothing else: draw again with the released aim,
        // so that the retries end.
        if (_archer->State() == ArcherState::Idle) _archer->StartAim();
        _archer->UpdateShootParameters(angle, power, false);
        shot = _archer->TryShoot();
        co_await engine::NextFrame{};
        // The archer may have died or been destroyed during the wait, and then the shot is
        // dropped.
        if (!_archer || _archer->State() == ArcherState::Died) co_return;
    }
}

void PlayerController::OnArrowReleased(Arrow* arrow) {
    // Base arrows are not taken from the stock. Other types are charged before eventOnShoot is
    // raised.
    if (arrow->Data().Type != ArrowType::Base) {
        if (PlayerDataManager* player = ManagersSystem::Get<PlayerDataManager>())
            player->UseArrow(arrow->Data().Type);
    }
    eventOnShoot.Raise(arrow);
}

void PlayerController::OnDied() {
    // Listeners are told before this class kills the archer.
    eventOnDied.Raise();
    _archer->Kill();
}
