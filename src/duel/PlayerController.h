#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class Archer;
class Arrow;
class EffectsHandler;
class Health;
class InGameWindow;
class JoyStick;
class Projection;

/// The player's combatant: turns joystick drags into the archer's angle and power, previews the shot,
/// shoots on release with enough power and puts the arrow away otherwise.
class PlayerController : public engine::Behaviour {
public:
    static engine::Ref<PlayerController> i;

    engine::Event<Arrow*> eventOnShoot;
    engine::Event<> eventOnDied;
    engine::Event<> eventOnStartTurn;
    engine::Event<> eventOnForceEndTurn;
    // Authored.
    float _maxAngle = 85;
    /// x the lowest, y the highest angle.
    engine::Vector2 _forceAnglesBorders{-10, 60};
    engine::Ref<Projection> _currentTurnProjection;
    engine::Ref<Projection> _lastTurnProjection;

    /// Power below this puts the arrow away instead of shooting.
    static constexpr float kMinShootPower = 0.2f;

    ::Health* Health() const { return _health.get(); }
    ::Archer* Archer() const { return _archer.get(); }
    ::EffectsHandler* EffectsHandler() const { return _effectsHandler.get(); }
    ::InGameWindow* InGameWindow() const;
    bool ControlActivated() const { return _controlActivated; }
    bool FirstTurn() const { return _firstTurn; }
    bool TutorialLockControl() const { return _tutorialLockControl; }

    engine::Routine StartTurn();
    void RecieveForceStopTurn();
    void ActivateTutorialLock(float angle, float power);
    void OnPointerDown();
    void OnPointerUp();
    void Shoot();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    static ::JoyStick* JoyStick();
    engine::Routine Shoot_c();
    void OnArrowReleased(Arrow* arrow);
    void OnDied();

    engine::Ref<::Archer> _archer;
    engine::Ref<::Health> _health;
    engine::Ref<::EffectsHandler> _effectsHandler;
    bool _controlActivated = false;
    bool _tutorialLockControl = false;
    bool _firstTurn = false;
    bool _requestForceEndTurn = false;
    bool _removedArrow = false;
    /// A finger is on the joystick (between a touch taken with control and its release).
    bool _touching = false;
};
