/*
 * Draws the path of a preset shot and watches the player's aim until it comes near that shot.
 * Start hooks showing and hiding to the archer's events and begins a routine that computes the
 * target dots a frame later. Update compares the aim with the target; the first match sets a flag
 * that nothing here clears, hands the target to the player controller and recolours both paths.
 * Debug logging runs apart from this, driven by the enemy's health event.
 */
#include "ui/TutorialProjection.h"

#include <cmath>

#include "duel/Archer.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/PlayerController.h"
#include "duel/Projection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace {

Archer* PlayerArcher() {
    PlayerController* player = PlayerController::i.get();
    Archer* archer = player ? player->Archer() : nullptr;
    if (!archer) engine::Log::Error("TutorialProjection: no player archer in this scene");
    return archer;
}

}  // namespace

void TutorialProjection::Start() {
    // Returns before any subscription or routine, so a component without a target leaves nothing
    // hooked to the archer.
    if (!IsConfigurated()) {
        gameObject().SetActive(false);
        return;
    }
    if (::Archer* archer = _archer.get()) {
        archer->eventOnStartAim.Subscribe(this, &TutorialProjection::Show);
        archer->eventOnSpawnArrow.Subscribe(this, &TutorialProjection::Hide);
    }
    StartRoutine(SetUpTargetTrajectory_c());
}

engine::Routine TutorialProjection::SetUpTargetTrajectory_c() {
    // The projections make their dots on their first frame.
    co_await engine::NextFrame{};
    ::Archer* archer = PlayerArcher();
    if (!archer) co_return;
    // The archer serves as the calculator here: it takes on the target shot just long enough for
    // its attack power to feed the dots.
    archer->UpdateShootParameters(_angle, _power, true);
    if (_projection && _parentForSpawnProjection)
        _projection->RecalculatePoints(*_parentForSpawnProjection, archer->PhysicalAttackPower());
    // An aim left at the target could pass for a match in Update and lock before the player has
    // drawn.
    archer->UpdateShootParameters(0, 0, true);
}

void TutorialProjection::Update() {
    if (_lockActivated) return;
    PlayerController* player = PlayerController::i.get();
    ::Archer* archer = player ? player->Archer() : nullptr;
    if (!archer) return;
    // Both differences must be strictly below their tolerances, so a tolerance of 0 never matches.
    // For a target power of 80 and a tolerance of 5, 75.5 passes and 75 does not.
    if (std::abs(archer->AttackPower() - _power) < _powerToleranceToActivate &&
        std::abs(archer->AttackAngle() - _angle) < _angleToleranceToActivate)
        ActivateLock();
}

void TutorialProjection::ActivateLock() {
    _lockActivated = true;
    if (PlayerController* player = PlayerController::i.get()) player->ActivateTutorialLock(_angle, _power);
    if (engine::GameObject* notice = _lockedNotice.get()) notice->SetActive(true);
    // Both paths turn: the one to match and the player's, now one and the same.
    for (Projection* projection : {_playerProjection.get(), _projection.get()}) {
        if (!projection) continue;
        for (const auto& dot : projection->SpawnedDots()) {
            if (!dot) continue;
            for (auto* mesh : dot->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
                mesh->material = _dotsActivatedMaterial;
            for (auto* line : dot->gameObject().GetComponentsInChildren<engine::LineRenderer>(true))
                line->material = _dotsActivatedMaterial;
        }
    }
}

void TutorialProjection::Show() {
    if (_projection) _projection->Show();
}

void TutorialProjection::Hide(Arrow* /*arrow*/) {
    if (_projection) _projection->Hide();
    if (engine::GameObject* notice = _lockedNotice.get()) notice->SetActive(false);
}

void TutorialProjection::EnableDebugMode() {
    // A repeated call ends here, so the health handler is subscribed at most once.
    if (_debugMode) return;
    engine::Log::Info("Enable Debug Mode");
    _debugMode = true;
    EnemyController* enemy = EnemyController::i.get();
    ::Health* health = enemy ? enemy->Health() : nullptr;
    if (!health) {
        engine::Log::Error("TutorialProjection: no enemy health to follow");
        return;
    }
    health->eventOnHPChanged.Subscribe(this, &TutorialProjection::OnEnemyHPChanged);
}

void TutorialProjection::OnEnemyHPChanged() {
    PlayerController* player = PlayerController::i.get();
    ::Archer* archer = player ? player->Archer() : nullptr;
    if (!archer) return;
    engine::Log::Info(engine::NumberText::Format("Shoot parameters for hit enemy: angle {0} | power {1}",
                                                 {engine::NumberText::FormatFloat(archer->AttackAngle()),
                                                  engine::NumberText::FormatFloat(archer->AttackPower())}));
}
