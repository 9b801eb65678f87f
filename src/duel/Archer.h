/*
 * Declares the component that carries a shot from aim to arrow. A controller feeds angle and power
 * through UpdateShootParameters and calls StartAim, then TryShoot; animation events arriving at
 * GetAnimationEvent move the state on between those calls. The authored references must be set
 * before use, since most are followed without a null check.
 */
#pragma once

#include <functional>
#include <string>

#include "foundation/ArcherSkinData.h"
#include "foundation/ArcherState.h"
#include "foundation/ArrowType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace engine {
class Animator;
class RagdollController;
}  // namespace engine
class Arrow;
class ArcherSkinsManager;
class BowController;
class LevelController;

/// Turns an aim (angle, draw power) into a drawn bow, an animated body and, on release, a flying
/// arrow. Its controller decides when; the archer does not clamp its inputs.
class Archer : public engine::Behaviour {
public:
    // Raised with a non-null arrow that already has its launch force and data; ArcherSkinsManager
    // uses it to dress the arrow.
    engine::Event<Arrow*> eventOnSpawnArrow;
    engine::Event<> eventOnStartAim;
    // Authored.
    /// Launch force per unit of draw power, in newtons.
    float _attackPowerMultiplier = 1;
    // Seconds the hands take to blend onto the bow after the draw begins.
    float _tensioningAnimationDuration = 0.3f;
    engine::Ref<engine::Transform> _parentForRotate;
    engine::Ref<engine::Transform> _parentForSpawn;
    // Optional: when it is not set, UpdateAngle turns the pivot and stops there.
    engine::Ref<engine::Transform> _parentForSpawnProjection;
    engine::Prefab<Arrow> _arrowTemplate;
    engine::Ref<::BowController> _bowController;
    engine::Ref<engine::Transform> _leftHandIK;
    engine::Ref<engine::Transform> _bowstringCenter;
    engine::Ref<engine::Transform> _bowstringCenterCopy;
    // Applied in Awake. An ArcherSkinsManager on the same object applies its own bow skin in
    // Start, which then replaces this one.
    std::int32_t _bowSkin = 1;

    float AttackAngle() const { return _attackAngle; }
    float AttackPower() const { return _attackPower; }
    // Power 10 with a multiplier of 50 gives 500 N.
    float PhysicalAttackPower() const { return _attackPower * _attackPowerMultiplier; }
    ArcherState State() const { return _state; }
    ArrowType CurrentArrowType() const { return _arrowType; }
    bool CalibrateMode() const { return _calibrateMode; }
    float TenshionHandIKWeight() const { return _tenshionHandIKWeight; }
    engine::Transform* ParentForSpawnProjection() const { return _parentForSpawnProjection.get(); }
    ::BowController* BowController() const { return _bowController.get(); }
    ArcherSkinsManager* SkinManager() const { return _archerSkinsManager.get(); }

    void UpdateShootParameters(float angle, float power, bool forceUpdate);
    void UpdateAngle();
    // False when the archer was not Idle and so no draw began.
    bool StartAim();
    // True means the shoot animation was started; the arrow appears later, in its callback.
    bool TryShoot();
    /// Puts the arrow away without a shot; `callback` may be empty.
    void RemoveArrow(std::function<void()> callback);
    // Succeeds from Idle only, so callers must look at the result.
    bool Kill();
    void EnableCalibrateMode();
    void CalibrateShoot();
    void ChangeArrowType(ArrowType type);
    void GetAnimationEvent(std::string key);

    void Awake() override;
    void Update() override;

private:
    engine::Animator* Animator() const;
    engine::RagdollController* Ragdoll() const;
    engine::GameObject* FakeArrow() const;
    static ::LevelController* LevelController();

    bool ChangeState(ArcherState next);
    // Stays true after the arrow has left, until the recoil ends and the state returns to Idle.
    bool Drawing() const { return _state == ArcherState::ArrowTensioning || _state == ArcherState::Aim; }
    void SetAnimatorBool(const char* name, bool value) const;
    void Release();
    Arrow* SpawnArrow();
    engine::Routine HandIKWeight_c();
    void OnIKPass(int layer);
    void SetChestRotation();
    void OnBeforeSkinChanged(ArcherSkinData data);
    void OnAfterSkinChanged(ArcherSkinData data);

    float _attackAngle = 0;
    float _attackPower = 0;
    ArcherState _state = ArcherState::Idle;
    engine::Ref<ArcherSkinsManager> _archerSkinsManager;
    // Runs from 0 to 1 during a draw; read by the IK pass for both hands.
    float _tenshionHandIKWeight = 0;
    ArrowType _arrowType = ArrowType::Base;
    bool _calibrateMode = false;
};
