#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

class Archer;
class Arrow;
class Projection;

/// The aim tutorial of the tutorial level: shows the trajectory of a target shot that hits, and once
/// the player's aim comes close enough to it locks the aim onto the exact target for the rest of the
/// level. A target of angle 0 and power 0 switches the component off.
class TutorialProjection : public engine::Behaviour {
public:
    // Authored.
    float _power = 0;
    float _angle = 0;
    float _powerToleranceToActivate = 0;
    float _angleToleranceToActivate = 0;
    engine::MaterialRef _dotsActivatedMaterial;
    /// Shown once the lock holds (a short text telling the player to let go); optional.
    engine::Ref<engine::GameObject> _lockedNotice;
    engine::Ref<::Archer> _archer;
    engine::Ref<::Projection> _projection;
    engine::Ref<::Projection> _playerProjection;
    engine::Ref<engine::Transform> _parentForSpawnProjection;

    bool IsConfigurated() const { return _power != 0 || _angle != 0; }
    bool LockActivated() const { return _lockActivated; }

    /// Subscribed to the archer's start of aim.
    void Show();
    /// Subscribed to the archer's arrow release; the arrow is not used.
    void Hide(Arrow* arrow);
    /// For authors: from now on every change of the enemy's health logs the aim that caused it.
    void EnableDebugMode();

    void Start() override;
    void Update() override;

private:
    engine::Routine SetUpTargetTrajectory_c();
    void ActivateLock();
    void OnEnemyHPChanged();

    bool _lockActivated = false;
    bool _debugMode = false;
};
