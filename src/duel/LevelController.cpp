/*
 * Runs a duel as a chain of routines. StartUp_c connects the combatants and then starts either the
 * calibration sweep or GameplayProcess, which alternates PlayerTurn and EnemyTurn until a death
 * and then starts Win or Lose. The routines and the event handlers meet in shared flags: a handler
 * sets a flag, and a waiting routine sees it and goes on. Each turn therefore clears its own flags
 * before it calls StartTurn, and a shot clears _arrowGrounded before the new arrow can report.
 */
#include "duel/LevelController.h"
#include "duel/DuelWindows.h"

#include <limits>
#include <vector>

#include "duel/Archer.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/Arrow.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/MoveableObstacle.h"
#include "duel/PlayerController.h"
#include "foundation/ManagersSystem.h"
#include "foundation/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/camera/FollowOffsetBody.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/publisher/Publisher.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"

using engine::Vector3;

namespace {

engine::Publisher::LevelType LevelTypeNow() {
    LevelsManager* levels = ManagersSystem::Get<LevelsManager>();
    return levels && !levels->TutorialFinished() ? engine::Publisher::LevelType::Tutorial
                                                 : engine::Publisher::LevelType::Regular;
}

void AddMoney(std::int32_t money) {
    if (ResourceManager* resources = ManagersSystem::Get<ResourceManager>()) resources->AddMoney(money);
}

}  // namespace

PlayerController* LevelController::Player() const {
    return PlayerController::i.get();
}

EnemyController* LevelController::Enemy() const {
    return EnemyController::i.get();
}

DuelHud* LevelController::InGameWindow() const {
    return duel_windows::Hud();
}

// Returns 0 without a levels manager, which SetEnemyHealth turns into 1 point.
std::int32_t LevelController::VisualLevelIndex() {
    LevelsManager* levels = ManagersSystem::Get<LevelsManager>();
    return levels ? levels->VisualLevelIndex() : 0;
}

// The animator is looked up on each call because it belongs to the current skin; if a link is
// absent, the trigger is dropped without an error.
void LevelController::FireTrigger(Archer* archer, const char* trigger) {
    if (!archer || !archer->SkinManager()) return;
    ArcherSkinLinks* links = archer->SkinManager()->ActualSkinLinks();
    if (links && links->Animator()) links->Animator()->SetTrigger(trigger);
}

void LevelController::Start() {
    StartRoutine(StartUp_c());
}

engine::Routine LevelController::StartUp_c() {
    _playerCameraFollow = _playerVirtualCamera->followOffsetBody();
    _arrowCameraFollow = _arrowVirtualCamera->followOffsetBody();
    PlayerController* player = Player();
    EnemyController* enemy = Enemy();
    if (!player || !enemy) {
        engine::Log::Error("LevelController: the level has no player or no enemy controller");
        co_return;
    }
    player->eventOnShoot.Subscribe(this, &LevelController::OnPlayerShooted);
    player->Archer()->eventOnStartAim.Subscribe(this, &LevelController::OnPlayerStartAim);
    player->eventOnDied.Subscribe(this, &LevelController::OnPlayerDied);
    player->eventOnForceEndTurn.Subscribe(this, &LevelController::OnForceEndPlayerTurn);
    enemy->eventOnShoot.Subscribe(this, &LevelController::OnEnemyShooted);
    enemy->eventOnDied.Subscribe(this, &LevelController::OnEnemyDied);
    enemy->eventOnForceEndTurn.Subscribe(this, &LevelController::OnForceEndEnemyTurn);
    // Health is set before ConnectHP, so the window is handed the level's values and not the
    // authored ones.
    SetEnemyHealth();
    SetEnemySkin();
    if (DuelHud* window = InGameWindow()) {
        window->ConnectHP(player->Health(), enemy->Health());
        window->ShowArrowsPanel(true);
        window->HideArrowsPanel(false);
    }
    co_await engine::NextFrame{};
    engine::Vector2 range = Enemy() ? Enemy()->AngleRangeToHitPlayer() : engine::Vector2(1);
    // An unmeasured range of (0, 0) has squared length 0 and leads to calibration; a range of 20
    // to 30 gives 1300 and leads to the duel.
    if (glm::dot(range, range) < 1e-10f)
        StartRoutine(CalibrateEnemy());
    else
        StartRoutine(GameplayProcess());
}

void LevelController::SetEnemyHealth() {
    std::int32_t n = VisualLevelIndex();
    // Points equal the level number: level 7 gives 7, and level 0 is raised to 1; with 0 points
    // HPPercent would divide by zero.
    float hp = n >= 1 ? static_cast<float>(n) : 1.0f;
    Health* health = Enemy()->Health();
    health->_maxHP = hp;
    health->_currHP = hp;
}

void LevelController::SetEnemySkin() {
    PlayerDataManager* player = ManagersSystem::Get<PlayerDataManager>();
    if (!player) return;
    std::vector<ArcherSkin> skins;
    for (std::size_t i = 0; i < EnumCount<ArcherSkin>(); ++i)
        skins.push_back(static_cast<ArcherSkin>(i));
    // Removed before the draw, so the enemy is not given the skin the player has selected.
    std::erase(skins, player->SelectedArcherSkin());
    int index = engine::Random::Range(0, static_cast<int>(skins.size()));
    Enemy()->Archer()->SkinManager()->ChangeArcherSkin(skins[static_cast<std::size_t>(index)]);
}

void LevelController::DisableMoveableObstacles() {
    // An entry may refer to an obstacle already destroyed, hence the check.
    for (const engine::Ref<MoveableObstacle>& obstacle : MoveableObstacle::instances)
        if (obstacle) obstacle->gameObject().SetActive(false);
}

// Sweeps the enemy's angle upward one shot at a time and records where hits begin and end. The
// result goes to the log and CalibrationResult(); the enemy's own hit range is not written here.
engine::Routine LevelController::CalibrateEnemy() {
    engine::Log::Info("Start calibrate enemy");
    engine::Time::SetTimeScale(5);
    _configurateMode = true;
    DisableMoveableObstacles();
    // Damage of -99999 adds points: 1 becomes 100000, a reserve for the hits of the sweep.
    Player()->Health()->Damage(-99999, nullptr);
    Enemy()->EnableCalibrationMode();
    // The extremes mark ends not found yet: x takes the first hit's angle, y that of each later
    // one.
    _calibrationResult = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()};
    while (Enemy() && Enemy()->CalibrationMode() && _configurateMode) {
        // Cleared before Shoot, since a calibration shot has to report its arrow within that call:
        // the check below does not wait.
        _arrowGrounded = false;
        _arrowHitLifeForm = false;
        _enemyShooted = false;
        Enemy()->Shoot();
        // Past the top of its angle range the enemy shoots nothing: no grounding will come.
        if (!_enemyShooted) break;
        co_await engine::WaitUntil{[this] { return _arrowGrounded; }};
        co_await engine::WaitSeconds{1};
        co_await engine::NextFrame{};
        // Hits at 20, 20.5 and 21 and then a miss at 21.5 give 20 to 21 and end the sweep. After a
        // single hit y is still unset, so a miss then does not end it.
        if (_arrowHitLifeForm) {
            float angle = Enemy()->Archer()->AttackAngle();
            if (_calibrationResult.x == std::numeric_limits<float>::lowest())
                _calibrationResult.x = angle;
            else
                _calibrationResult.y = angle;
        } else if (_calibrationResult.y != std::numeric_limits<float>::max()) {
            _configurateMode = false;
        }
    }
    engine::Log::Info(engine::NumberText::Format("Enemy hit player with angles {0} - {1}",
                                                 {engine::NumberText::FormatFloat(_calibrationResult.x),
                                                  engine::NumberText::FormatFloat(_calibrationResult.y)}));
}

engine::Routine LevelController::GameplayProcess() {
    _gameInProcess = true;
    if (DuelHud* window = InGameWindow()) window->Show(0.5f);
    _arrowVirtualCamera->follow = &Player()->transform();
    FireTrigger(Player()->Archer(), "Hello");
    co_await engine::WaitSeconds{1};
    co_await CameraChangePosition_c(Enemy()->transform().position(), 1, false);
    FireTrigger(Enemy()->Archer(), "Hello");
    co_await engine::WaitSeconds{1};
    co_await CameraChangePosition_c(Player()->transform().position(), 1, false);
    _arrowVirtualCamera->follow = _cameraPoint;
    while (_gameInProcess) {
        co_await PlayerTurn();
        // PlayerTurn returns before its own camera switch when the turn is forced to end, so the
        // switch is made here as well.
        ActivateArrowCamera();
        co_await AfterPlayerTurn();
        // A death during the player's turn ends the loop here, so a dead enemy gets no turn.
        if (!_gameInProcess) break;
        co_await EnemyTurn();
        co_await AfterEnemyTurn();
    }
    // The player's death is tested first, so if both have died the duel is lost.
    if (_playerDied)
        StartRoutine(Lose());
    else if (_enemyDied)
        StartRoutine(Win());
}

engine::Routine LevelController::PlayerTurn() {
    ActivatePlayerCamera();
    _playerShooted = false;
    _playerStartAim = false;
    _playerForceEndTurn = false;
    co_await Player()->StartTurn();
    if (_playerForceEndTurn || !_gameInProcess) co_return;
    co_await engine::WaitUntil{[this] { return _playerStartAim; }};
    engine::RoutineHandle zoomLock = StartRoutine(LockCameraZoomForPlayerPower());
    co_await engine::WaitUntil{[this] { return _playerShooted || _playerForceEndTurn; }};
    if (_playerForceEndTurn || !_gameInProcess) co_return;
    ActivateArrowCamera();
    zoomLock.Stop();
    StartRoutine(SlowReturnCameraOffset(0.5f));
    // OnPlayerShooted has cleared _arrowGrounded by now; otherwise the landing of the previous
    // arrow would end this wait at once.
    co_await engine::WaitUntil{[this] { return _arrowGrounded || _playerForceEndTurn; }};
}

engine::Routine LevelController::EnemyTurn() {
    _enemyShooted = false;
    _enemyForceEndTurn = false;
    co_await Enemy()->StartTurn();
    if (_enemyForceEndTurn || !_gameInProcess) co_return;
    Enemy()->Shoot();
    // The shot comes frames later, after the swing; if no missing angle exists, MissingShot forces
    // the end inside Shoot, and this wait sees the flag.
    co_await engine::WaitUntil{[this] { return _enemyShooted || _enemyForceEndTurn; }};
    if (_enemyForceEndTurn || !_gameInProcess) co_return;
    co_await engine::WaitUntil{[this] { return _arrowGrounded || _enemyForceEndTurn; }};
}

engine::Routine LevelController::AfterPlayerTurn() {
    _arrowVirtualCamera->lookAt = _cameraPoint;
    // With the default times a forced end waits 2 s and a landed arrow 0.5 s.
    co_await engine::WaitSeconds{_playerForceEndTurn ? _waitTimeAfterForceEndTurn
                                                     : _waitTimeAfterPlayerArrowGrounded};
    if (_arrowHitLifeForm) co_await engine::WaitSeconds{1};
    co_await CameraChangePosition(Enemy()->transform().position(), 1, true);
}

engine::Routine LevelController::AfterEnemyTurn() {
    _arrowVirtualCamera->lookAt = _cameraPoint;
    co_await engine::WaitSeconds{_enemyForceEndTurn ? _waitTimeAfterForceEndTurn
                                                    : _waitTimeAfterEnemyArrowGrounded};
    if (_arrowHitLifeForm) co_await engine::WaitSeconds{1};
    co_await CameraChangePosition(Player()->transform().position(), 1, true);
}

engine::Routine LevelController::Win() {
    std::int32_t level = VisualLevelIndex();
    // With _rewardForWin at 0, level 7 pays 70.
    std::int32_t reward = _rewardForWin + 10 * level;
    engine::Publisher::LevelCompleted(LevelTypeNow(), level, {}, "");
    // Paid before the pauses, so the reward does not depend on the closing sequence running to its
    // end.
    AddMoney(reward);
    co_await engine::WaitSeconds{1};
    co_await CameraChangePosition_c(Player()->transform().position(), 2, false);
    FireTrigger(Player()->Archer(), "Win");
    co_await engine::WaitSeconds{1.5f};
    if (DuelResultWindow* window = duel_windows::Result("WinWindow")) window->Show(reward);
}

// Mirrors Win from the other side: the camera goes to the enemy, who gets the Win trigger, and the
// pay is the same at every level.
engine::Routine LevelController::Lose() {
    std::int32_t level = VisualLevelIndex();
    engine::Publisher::LevelFailed(LevelTypeNow(), level, {}, "");
    AddMoney(_rewardForLose);
    co_await engine::WaitSeconds{1};
    co_await CameraChangePosition_c(Enemy()->transform().position(), 2, false);
    FireTrigger(Enemy()->Archer(), "Win");
    co_await engine::WaitSeconds{1.5f};
    if (DuelResultWindow* window = duel_windows::Result("LoseWindow")) window->Show(_rewardForLose);
}

void LevelController::OnPlayerStartAim() {
    _playerStartAim = true;
}

void LevelController::SubscribeToArrow(Arrow* arrow) {
    arrow->eventOnGrounded.Subscribe(this, &LevelController::OnArrowGrounded);
    arrow->eventOnHitLifeForm.Subscribe(this, &LevelController::OnArrowHitLifeForm);
    // Leaving the level counts as landing; without it a lost arrow would keep the turn waiting.
    arrow->eventOnHitLevelBorders.Subscribe(this, &LevelController::OnArrowGrounded);
}

void LevelController::OnPlayerShooted(Arrow* arrow) {
    _playerShooted = true;
    _arrowGrounded = false;
    _arrowVirtualCamera->lookAt = &arrow->transform();
    engine::Ref<engine::Transform> enemy = Enemy() ? &Enemy()->transform() : nullptr;
    StartRoutine(CameraChangePosition(&arrow->transform(), true, enemy));
    SubscribeToArrow(arrow);
}

void LevelController::OnEnemyShooted(Arrow* arrow) {
    _enemyShooted = true;
    _arrowGrounded = false;
    _arrowVirtualCamera->lookAt = &arrow->transform();
    StartRoutine(CameraChangePosition(&arrow->transform(), false, nullptr));
    SubscribeToArrow(arrow);
}

void LevelController::OnArrowGrounded(Arrow* arrow) {
    _arrowGrounded = true;
    arrow->eventOnGrounded.Unsubscribe(this, &LevelController::OnArrowGrounded);
}

void LevelController::OnArrowHitLifeForm(Arrow* arrow) {
    _arrowHitLifeForm = true;
    arrow->eventOnHitLifeForm.Unsubscribe(this, &LevelController::OnArrowHitLifeForm);
}

void LevelController::OnForceEndPlayerTurn() {
    _playerForceEndTurn = true;
}

void LevelController::OnForceEndEnemyTurn() {
    _enemyForceEndTurn = true;
}

// Only flags change here: the turn in progress sees _gameInProcess at its next check, and
// GameplayProcess then picks the ending.
void LevelController::OnPlayerDied() {
    _playerDied = true;
    _gameInProcess = false;
}

void LevelController::OnEnemyDied() {
    _enemyDied = true;
    _gameInProcess = false;
}
