/*
 * Declares the routines of a duel and the flags they share. Private methods returning
 * engine::Routine are steps that are started or awaited; the handlers whose names begin with On
 * are subscribed to the combatants and arrows and mostly set flags for those steps. A level needs
 * both a player and an enemy controller; if one is absent, StartUp_c logs an error and no duel
 * begins.
 */
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace engine {
class Animator;
class FollowOffsetBody;
class VirtualCamera;
}  // namespace engine
class Archer;
class Arrow;
class EnemyController;
class DuelHud;
class PlayerController;

/// The referee of one duel: introduction, alternating turns with their pauses until an archer dies,
/// then the win or lose sequence. It waits for what the combatants and arrows report; it never aims,
/// shoots or damages. The camera moves of each step are its own as well.
class LevelController : public engine::Behaviour {
public:
    // Authored.
    std::int32_t _rewardForWin = 0;
    // Paid as it stands; a win adds 10 per level to its reward.
    std::int32_t _rewardForLose = 2;
    /// Pan speed of the camera point along x, units per second of physics time.
    float _speedToChangeCameraPosition = 10;
    // Seconds from the landing to the camera's move; a hit can add 1 more.
    float _waitTimeAfterPlayerArrowGrounded = 0.5f;
    float _waitTimeAfterEnemyArrowGrounded = 0.5f;
    // Seconds, used in place of the two waits above when a turn was forced to end.
    float _waitTimeAfterForceEndTurn = 2;
    float _randomArrowZOffset = 0.1f;
    // Inclusive: EnemyController misses on purpose while its turn number is at or below this; 0
    // lets it hit from the first turn.
    std::int32_t _enemyForceFailShootTurns = 2;
    // Followed by the arrow camera once the introduction is over, and looked at after each turn.
    engine::Ref<engine::Transform> _cameraPoint;
    engine::Ref<engine::VirtualCamera> _arrowVirtualCamera;
    engine::Ref<engine::VirtualCamera> _playerVirtualCamera;

    static constexpr float kCameraMargin = 0.3f;

    PlayerController* Player() const;
    EnemyController* Enemy() const;
    DuelHud* InGameWindow() const;
    float RandomArrowZOffset() const { return _randomArrowZOffset; }
    std::int32_t EnemyForceFailShootTurns() const { return _enemyForceFailShootTurns; }

    bool GameInProcess() const { return _gameInProcess; }
    bool ConfigurateMode() const { return _configurateMode; }
    bool PlayerDied() const { return _playerDied; }
    bool EnemyDied() const { return _enemyDied; }
    bool ArrowHitLifeForm() const { return _arrowHitLifeForm; }
    engine::Vector2 CameraZRange() const { return _cameraZRange; }
    /// The calibration loop's result, (lowest float, highest float) until hits are found.
    engine::Vector2 CalibrationResult() const { return _calibrationResult; }

    void Start() override;

private:
    engine::Routine StartUp_c();
    void SetEnemyHealth();
    void SetEnemySkin();
    void DisableMoveableObstacles();
    engine::Routine CalibrateEnemy();
    engine::Routine GameplayProcess();
    engine::Routine PlayerTurn();
    engine::Routine AfterPlayerTurn();
    engine::Routine EnemyTurn();
    engine::Routine AfterEnemyTurn();
    engine::Routine Win();
    engine::Routine Lose();
    static std::int32_t VisualLevelIndex();
    static void FireTrigger(Archer* archer, const char* trigger);

    void OnPlayerStartAim();
    void OnPlayerShooted(Arrow* arrow);
    void OnEnemyShooted(Arrow* arrow);
    void OnPlayerDied();
    void OnEnemyDied();
    void OnForceEndPlayerTurn();
    void OnForceEndEnemyTurn();
    void OnArrowGrounded(Arrow* arrow);
    void OnArrowHitLifeForm(Arrow* arrow);
    void SubscribeToArrow(Arrow* arrow);

    // Camera (LevelControllerCamera.cpp).
    void ActivatePlayerCamera();
    void ActivateArrowCamera();
    engine::Routine LockCameraZoomForPlayerPower();
    engine::Routine SlowReturnCameraOffset(float animationTime);
    engine::Routine CameraChangePosition_c(engine::Vector3 newPos, float speedMultiplier, bool canChangeY);
    engine::Routine CameraChangePosition(engine::Vector3 newPos, float speedMultiplier, bool canChangeY);
    engine::Routine CameraChangePosition(engine::Ref<engine::Transform> target, bool useArrowChangeY,
                                         engine::Ref<engine::Transform> targetForArrowChangeY);
    engine::Routine CameraChangePosition_c(engine::Ref<engine::Transform> target, float speedMultiplier);
    engine::Routine ArrowCameraChangeYPosition(engine::Ref<engine::Transform> target);
    engine::Routine ArrowCameraChangeYPosition_c(engine::Vector3 newPos);
    void SetPlayerCameraDepth(float depth);

    // True from the start of GameplayProcess until a death; false during calibration.
    bool _gameInProcess = false;
    // Keeps the calibration loop running; cleared by the first miss after an upper angle is known.
    bool _configurateMode = false;
    // Set by an event and cleared by PlayerTurn before the turn begins, as are the next two.
    bool _playerShooted = false;
    bool _playerStartAim = false;
    bool _playerForceEndTurn = false;
    bool _playerDied = false;
    // EnemyTurn clears this and the next; calibration clears this one before each shot.
    bool _enemyShooted = false;
    bool _enemyForceEndTurn = false;
    bool _enemyDied = false;
    // Cleared by each shot and set by landing or leaving the level, so it can stay true between
    // turns.
    bool _arrowGrounded = false;
    bool _arrowHitLifeForm = false;
    engine::RoutineHandle _cameraChangePosition_c;
    engine::RoutineHandle _cameraChangePositionY_c;
    engine::Vector2 _cameraZRange{-16, -20};
    // Taken from the virtual cameras in StartUp_c, and empty before that.
    engine::Ref<engine::FollowOffsetBody> _playerCameraFollow;
    engine::Ref<engine::FollowOffsetBody> _arrowCameraFollow;
    // Stays (0, 0) until CalibrateEnemy starts and puts its markers in.
    engine::Vector2 _calibrationResult{0, 0};
};
