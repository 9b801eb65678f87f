#pragma once

#include <cstdint>

#include "foundation/ArrowType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class Archer;
class Arrow;
class EffectsHandler;
class Health;

/// The computer's combatant: misses in its first turns, then hits with a fixed chance; swings the bow
/// to the chosen angle, waits for the aim, pauses and releases. Calibration sweeps the angle instead.
class EnemyController : public engine::Behaviour {
public:
    static engine::Ref<EnemyController> i;

    engine::Event<Arrow*> eventOnShoot;
    engine::Event<> eventOnDied;
    engine::Event<> eventOnStartTurn;
    engine::Event<> eventOnForceEndTurn;
    // Authored.
    float _successPercent = 0.4f;
    /// (0, 0): not measured yet; the level calibrates instead of playing.
    engine::Vector2 _angleRangeToHitPlayer{0, 0};
    engine::Vector2 _angleRange{0, 60};
    engine::Vector2 _powerRange{0.5f, 1};
    float _timeToRotate = 0.5f;
    float _delayBeforeShoot = 0.5f;
    ArrowType _debugStartArrowType = ArrowType::Base;

    ::Health* Health() const { return _health.get(); }
    ::Archer* Archer() const { return _archer.get(); }
    ::EffectsHandler* EffectsHandler() const { return _effectsHandler.get(); }
    engine::Vector2 AngleRangeToHitPlayer() const { return _angleRangeToHitPlayer; }
    bool CalibrationMode() const { return _calibrationMode; }
    std::int32_t TurnNumber() const { return _turnNumber; }
    float CalibrationAngle() const { return _calibrationAngle; }
    /// Whether a missing shot can be drawn at all: some of `_angleRange` lies outside the hit range.
    bool CanMiss() const;

    engine::Routine StartTurn();
    void Shoot();
    void RecieveForceStopTurn();
    void EnableCalibrationMode();

    void Awake() override;
    void Start() override;

private:
    void LogInvalidAngleRanges() const;
    void HittingShot();
    void MissingShot();
    void CalibrationShot();
    engine::Routine Shoot_c(float targetAngle, float targetPower);
    void OnArrowReleased(Arrow* arrow);
    void OnDied();

    engine::Ref<::Archer> _archer;
    engine::Ref<::Health> _health;
    engine::Ref<::EffectsHandler> _effectsHandler;
    std::int32_t _turnNumber = 0;
    bool _requestForceEndTurn = false;
    bool _calibrationMode = false;
    float _calibrationAngle = 0;
};
