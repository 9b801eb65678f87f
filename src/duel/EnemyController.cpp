/*
 * Plays the enemy's side of a duel. StartTurn counts the turn and has to run before Shoot, which
 * reads that count to choose between a forced miss and a random draw. Both kinds of shot end in
 * Shoot_c, a routine that turns the bow over several frames and releases the arrow, while
 * calibration fires at once. The archer's and the health's events are passed on, so the level can
 * listen here.
 */
#include "duel/EnemyController.h"

#include <algorithm>
#include <sstream>

#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/EffectsHandler.h"
#include "duel/Health.h"
#include "duel/LevelController.h"
#include "foundation/ManagersSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

engine::Ref<EnemyController> EnemyController::i;

void EnemyController::Awake() {
    i = this;
    _archer = GetComponent<::Archer>();
    _health = GetComponent<::Health>();
    _effectsHandler = GetComponent<::EffectsHandler>();
    if (_effectsHandler)
        _effectsHandler->eventRequestForceStopTurn.Subscribe(this, &EnemyController::RecieveForceStopTurn);
    if (_health) _health->eventOnDied.Subscribe(this, &EnemyController::OnDied);
    if (_archer) _archer->eventOnSpawnArrow.Subscribe(this, &EnemyController::OnArrowReleased);
}

void EnemyController::Start() {
    _archer->ChangeArrowType(_debugStartArrowType);
    bool measured = glm::dot(_angleRangeToHitPlayer, _angleRangeToHitPlayer) >= 1e-10f;
    if (measured && !CanMiss()) LogInvalidAngleRanges();
}

void EnemyController::LogInvalidAngleRanges() const {
    std::ostringstream line;
    line << "EnemyController: invalid configuration, angle range " << _angleRange.x << " - " << _angleRange.y
         << " lies inside the hit range " << _angleRangeToHitPlayer.x << " - " << _angleRangeToHitPlayer.y
         << "; no missing shot can be made";
    engine::Log::Error(line.str());
}

engine::Routine EnemyController::StartTurn() {
    // The turn loop runs this inline in its own routine, so it does not stop with this component.
    engine::Ref<EnemyController> self = this;
    // Cleared before TurnStart, because a stop requested by the effects during that wait has to
    // survive until the check after it.
    _requestForceEndTurn = false;
    ++_turnNumber;
    co_await _effectsHandler->TurnStart();
    if (!self) co_return;
    if (_requestForceEndTurn) {
        eventOnForceEndTurn.Raise();
        co_return;
    }
    eventOnStartTurn.Raise();
}

void EnemyController::RecieveForceStopTurn() {
    _requestForceEndTurn = true;
}

void EnemyController::EnableCalibrationMode() {
    _calibrationMode = true;
    _archer->EnableCalibrateMode();
}

void EnemyController::Shoot() {
    if (_calibrationMode) {
        CalibrationShot();
        return;
    }
    LevelController* level = ManagersSystem::Get<LevelController>();
    if (!level) return;
    // The first turn has number 1, so a limit of 2 forces misses in turns 1 and 2, and turn 3 is
    // the first that may hit.
    if (_turnNumber <= level->EnemyForceFailShootTurns()) {
        MissingShot();
        return;
    }
    if (engine::Random::Range(0.0f, 1.0f) <= _successPercent)
        HittingShot();
    else
        MissingShot();
}

void EnemyController::HittingShot() {
    float angle = engine::Random::Range(_angleRangeToHitPlayer.x, _angleRangeToHitPlayer.y);
    // Power stays 1, the power at which calibration fires, since the hit range is measured with
    // it.
    StartRoutine(Shoot_c(angle, 1));
}

bool EnemyController::CanMiss() const {
    // One free side is enough: with 0 to 60 allowed and 0 to 50 hitting, 50 to 60 is left for
    // misses.
    return _angleRange.x < _angleRangeToHitPlayer.x || _angleRange.y > _angleRangeToHitPlayer.y;
}

void EnemyController::MissingShot() {
    // With no angle outside the hit range the redraw below could never end; the turn is given up
    // instead, so that the duel goes on rather than waiting for a shot that never comes.
    if (!CanMiss()) {
        LogInvalidAngleRanges();
        eventOnForceEndTurn.Raise();
        return;
    }
    float angle = 0;
    do {
        angle = engine::Random::Range(_angleRange.x, _angleRange.y);
    } while (angle >= _angleRangeToHitPlayer.x && angle <= _angleRangeToHitPlayer.y);
    float power = engine::Random::Range(_powerRange.x, _powerRange.y);
    StartRoutine(Shoot_c(angle, power));
}

void EnemyController::CalibrationShot() {
    _calibrationAngle += 0.5f;
    // Returning without a shot tells the level's calibration loop that the sweep is over.
    if (_calibrationAngle > _angleRange.y) return;
    _archer->UpdateShootParameters(_calibrationAngle, 1, true);
    _archer->CalibrateShoot();
}

engine::Routine EnemyController::Shoot_c(float targetAngle, float targetPower) {
    float t = 0;
    _archer->StartAim();
    // The swing starts at angle 0: for a target of 40 over 0.5 s, 0.25 s in gives 20. A time of 0
    // skips the loop and with it the division.
    while (t < _timeToRotate) {
        float c = std::clamp(t / _timeToRotate, 0.0f, 1.0f);
        _archer->UpdateShootParameters(targetAngle * c, 1, false);
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
    }
    // The loop ends before c reaches 1, so the exact angle is set here; the drawn power is applied
    // only now.
    _archer->UpdateShootParameters(targetAngle, targetPower, false);
    co_await engine::WaitUntil{[this] { return _archer && _archer->State() == ArcherState::Aim; }};
    co_await engine::WaitSeconds{_delayBeforeShoot};
    while (!_archer->TryShoot())
        co_await engine::NextFrame{};
}

void EnemyController::OnArrowReleased(Arrow* arrow) {
    eventOnShoot.Raise(arrow);
}

void EnemyController::OnDied() {
    eventOnDied.Raise();
    _archer->Kill();
}
