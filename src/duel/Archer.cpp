/*
 * Runs an archer's shot as a small state machine driven by animation callbacks. StartAim begins
 * the draw, the "TouchBowstring" event starts the bow's tension animation, and the end of that
 * animation enters Aim. TryShoot then plays the bow's shoot animation, whose callback releases the
 * arrow, and "EndRecoil" returns the archer to Idle. Meanwhile UpdateShootParameters turns the
 * pivot whose angles the chest copies, and the IK pass holds the hands on the bow. Animator and
 * ragdoll are looked up through the worn skin at each use, so a skin change leaves no stale
 * pointer here.
 */
#include "duel/Archer.h"

#include "duel/ArcherSkinLinks.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/Arrow.h"
#include "duel/BowController.h"
#include "duel/EventRetranslator.h"
#include "duel/LevelController.h"
#include "foundation/ArrowsConfig.h"
#include "foundation/ConfigSystem.h"
#include "foundation/ManagersSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/RagdollController.h"

using engine::Vector3;

void Archer::Awake() {
    _archerSkinsManager = GetComponent<ArcherSkinsManager>();
    if (_archerSkinsManager) {
        _archerSkinsManager->eventBeforeArcherSkinChanged.Subscribe(this, &Archer::OnBeforeSkinChanged);
        _archerSkinsManager->eventAfterArcherSkinChanged.Subscribe(this, &Archer::OnAfterSkinChanged);
    }
    if (_bowController) _bowController->ChangeBowSkin(_bowSkin);
}

engine::Animator* Archer::Animator() const {
    ArcherSkinLinks* links = _archerSkinsManager ? _archerSkinsManager->ActualSkinLinks() : nullptr;
    return links ? links->Animator() : nullptr;
}

engine::RagdollController* Archer::Ragdoll() const {
    ArcherSkinLinks* links = _archerSkinsManager ? _archerSkinsManager->ActualSkinLinks() : nullptr;
    return links ? links->Ragdoll() : nullptr;
}

engine::GameObject* Archer::FakeArrow() const {
    engine::Transform* fake = _bowController ? _bowController->FakeArrow() : nullptr;
    return fake ? &fake->gameObject() : nullptr;
}

LevelController* Archer::LevelController() {
    // The leading :: is needed because inside Archer the plain name means this function, not the
    // class.
    return ManagersSystem::Get<::LevelController>();
}

void Archer::SetAnimatorBool(const char* name, bool value) const {
    if (engine::Animator* animator = Animator()) animator->SetBool(name, value);
}

// Each case tests the current state before it touches anything, so a refused change returns false
// without side effects. Idle leads to ArrowTensioning, Damaged or Died; ArrowTensioning leads to
// Aim; Aim and Damaged lead back to Idle. No case accepts Died as the current state, so it is
// final.
bool Archer::ChangeState(ArcherState next) {
    switch (next) {
        case ArcherState::Idle:
            if (_state != ArcherState::Aim && _state != ArcherState::Damaged) return false;
            _state = ArcherState::Idle;
            return true;
        case ArcherState::ArrowTensioning:
            if (_state != ArcherState::Idle) return false;
            _state = ArcherState::ArrowTensioning;
            // Clears the flag left by the previous release, which sets StartShoot and does not
            // reset it.
            SetAnimatorBool("StartShoot", false);
            SetAnimatorBool("StartAim", true);
            StartRoutine(HandIKWeight_c());
            return true;
        case ArcherState::Aim:
            if (_state != ArcherState::ArrowTensioning) return false;
            SetAnimatorBool("StartAim", false);
            _state = ArcherState::Aim;
            return true;
        case ArcherState::Damaged:
            if (_state != ArcherState::Idle) return false;
            SetAnimatorBool("StartAim", false);
            SetAnimatorBool("StartShoot", false);
            _state = ArcherState::Damaged;
            return true;
        case ArcherState::Died:
            if (_state != ArcherState::Idle) return false;
            _state = ArcherState::Died;
            SetAnimatorBool("StartAim", false);
            SetAnimatorBool("StartShoot", false);
            // The ragdoll takes the body over only after both animator flags are cleared; a skin
            // without a ragdoll still counts as died.
            if (engine::RagdollController* ragdoll = Ragdoll()) {
                ragdoll->SetMode(engine::RagdollController::Mode::Active);
                ragdoll->SetState(engine::RagdollController::State::Dead);
            }
            return true;
    }
    return false;
}

void Archer::UpdateShootParameters(float angle, float power, bool forceUpdate) {
    bool drawing = Drawing();
    // Outside a draw, values are dropped unless forced. A forced update stores them and turns the
    // pivot but leaves the bow's tension alone.
    if (!drawing && !forceUpdate) return;
    _attackAngle = angle;
    _attackPower = power;
    if (drawing) _bowController->UpdateTensionPower(power);
    UpdateAngle();
}

void Archer::UpdateAngle() {
    // The angle is negated about x: an attack angle of 30 gives a pivot of -30 degrees.
    _parentForRotate->SetLocalEulerAngles({-_attackAngle, 0, 0});
    if (!_parentForSpawnProjection) return;
    Vector3 spawnEuler = _parentForSpawn->eulerAngles();
    Vector3 ownEuler = transform().eulerAngles();
    // The projection takes pitch and roll from the spawn point but yaw and depth (z) from the
    // archer, so it stays in the archer's own plane even when the hand pose swings the spawn point
    // sideways. SpawnArrow builds its pose the same way.
    _parentForSpawnProjection->SetEulerAngles({spawnEuler.x, ownEuler.y, spawnEuler.z});
    Vector3 spawn = _parentForSpawn->position();
    _parentForSpawnProjection->SetPosition({spawn.x, spawn.y, transform().position().z});
}

bool Archer::StartAim() {
    if (engine::GameObject* fake = FakeArrow()) fake->SetActive(true);
    // Listeners run before the state changes, so during this event State() still gives the earlier
    // state.
    eventOnStartAim.Raise();
    return ChangeState(ArcherState::ArrowTensioning);
}

bool Archer::TryShoot() {
    if (_state != ArcherState::Aim) return false;
    // The bow's animation may finish after the archer is gone, so the callback holds a Ref and
    // tests it instead of capturing this.
    engine::Ref<Archer> self(this);
    _bowController->ShootAnimation([self] {
        if (self) self->Release();
    });
    return true;
}

void Archer::Release() {
    if (engine::GameObject* fake = FakeArrow()) fake->SetActive(false);
    Arrow* arrow = SpawnArrow();
    if (!arrow) return;
    SetAnimatorBool("StartShoot", true);
    eventOnSpawnArrow.Raise(arrow);
}

Arrow* Archer::SpawnArrow() {
    ::LevelController* level = LevelController();
    ArrowsConfig* arrows = ConfigSystem::Get<ArrowsConfig>();
    if (!level || !arrows) return nullptr;
    // Looked up before the clone: a type without a record leaves no arrow without data behind.
    const ArrowData& data = arrows->GetData(_arrowType);
    float zOffset = level->RandomArrowZOffset();
    Vector3 spawn = _parentForSpawn->position();
    // Scatters the arrow in depth about the archer's plane: an offset of 0.2 puts it anywhere from
    // 0.2 in front to 0.2 behind.
    Vector3 position(spawn.x, spawn.y, transform().position().z + engine::Random::Range(-zOffset, zOffset));
    Vector3 spawnEuler = _parentForSpawn->eulerAngles();
    engine::Quaternion rotation =
        engine::Math::Euler(spawnEuler.x, transform().eulerAngles().y, spawnEuler.z);
    Arrow* arrow = engine::Instantiate(_arrowTemplate, position, rotation);
    // A continuous force applied for a single physics step, so the launch speed depends on mass
    // and step length: 500 N for 0.02 s on 0.1 kg gives 100 m/s.
    arrow->RB()->AddRelativeForce(Vector3(0, 0, PhysicalAttackPower()), engine::ForceMode::Force);
    arrow->SetData(data);
    return arrow;
}

void Archer::RemoveArrow(std::function<void()> callback) {
    engine::Ref<Archer> self(this);
    // Plays the same bow animation as a shot but spawns nothing. The archer asks for Idle at once
    // instead of waiting for "EndRecoil", and the callback runs last, after that change was tried.
    _bowController->ShootAnimation([self, callback = std::move(callback)] {
        if (!self) return;
        if (engine::GameObject* fake = self->FakeArrow()) fake->SetActive(false);
        self->SetAnimatorBool("StartShoot", true);
        self->ChangeState(ArcherState::Idle);
        if (callback) callback();
    });
}

bool Archer::Kill() {
    return ChangeState(ArcherState::Died);
}

void Archer::EnableCalibrateMode() {
    _calibrateMode = true;
    StartAim();
}

void Archer::CalibrateShoot() {
    // Skips the state check and the bow animation, so arrows can be launched repeatedly while the
    // pose is held.
    if (Arrow* arrow = SpawnArrow()) eventOnSpawnArrow.Raise(arrow);
}

void Archer::ChangeArrowType(ArrowType type) {
    // The type is stored first, so it takes effect for the next SpawnArrow even when no config is
    // found and the visible skin cannot follow.
    _arrowType = type;
    ArrowsConfig* arrows = ConfigSystem::Get<ArrowsConfig>();
    if (!arrows) return;
    _archerSkinsManager->ChangeArrowSkin(arrows->GetData(type).Skin);
}

void Archer::GetAnimationEvent(std::string key) {
    // Keys other than these two are ignored. Aim is entered when the tension animation ends, not
    // when the hand touches the string, so TryShoot is refused until the bow is fully drawn.
    if (key == "TouchBowstring") {
        engine::Ref<Archer> self(this);
        _bowController->TensionAnimation([self] {
            if (self) self->ChangeState(ArcherState::Aim);
        });
    } else if (key == "EndRecoil") {
        ChangeState(ArcherState::Idle);
    }
}

void Archer::Update() {
    // The IK pass aims the right hand at this copy, so it must be refreshed every frame of the
    // draw for the hand to follow the string.
    if (Drawing()) _bowstringCenterCopy->SetPosition(_bowstringCenter->position());
}

engine::Routine Archer::HandIKWeight_c() {
    _tenshionHandIKWeight = 0;
    float t = 0;
    // Ramps the weight linearly: with a duration of 0.3, after 0.15 s it is 0.5. A duration of
    // zero skips the loop, and with it the division, and goes straight to 1.
    while (t < _tensioningAnimationDuration) {
        _tenshionHandIKWeight = t / _tensioningAnimationDuration;
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
    }
    // The loop ends before the ratio reaches 1, so the full weight is set here.
    _tenshionHandIKWeight = 1;
}

void Archer::SetChestRotation() {
    // The chest bone's axes differ from the pivot's, so x and z change places: a pivot of (-30, 0,
    // 0) becomes a chest rotation of (0, 0, -30). The caller must have checked that there is an
    // animator.
    Vector3 pivot = _parentForRotate->localEulerAngles();
    Animator()->SetBoneLocalRotation(engine::HumanBodyBones::UpperChest,
                                     engine::Math::Euler(pivot.z, pivot.y, pivot.x));
}

void Archer::OnIKPass(int /*layer*/) {
    engine::Animator* animator = Animator();
    if (!animator) return;
    using engine::AvatarIKGoal;
    if (Drawing()) {
        animator->SetIKPosition(AvatarIKGoal::RightHand, _bowstringCenterCopy->position());
        animator->SetIKPosition(AvatarIKGoal::LeftHand, _leftHandIK->position());
        animator->SetIKRotation(AvatarIKGoal::LeftHand, _leftHandIK->rotation());
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, _tenshionHandIKWeight);
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, _tenshionHandIKWeight);
        // The left hand's rotation is forced only in Aim; while tensioning, just the positions are
        // blended in.
        if (_state == ArcherState::Aim) animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
        SetChestRotation();
    } else {
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
        animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 0);
    }
    // Comes last so that it overrides the weights set above and holds both hands fully on the bow
    // in any state.
    if (_calibrateMode) {
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
        SetChestRotation();
    }
}

void Archer::OnBeforeSkinChanged(ArcherSkinData data) {
    if (!data.Links || !data.Links->AnimatorER()) return;
    // Paired with OnAfterSkinChanged. Without this step the old model would go on driving the
    // archer, and wearing the same skin again would subscribe the handlers twice.
    data.Links->AnimatorER()->eventOnInvokeEvent.Unsubscribe(this, &Archer::GetAnimationEvent);
    data.Links->AnimatorER()->eventOnIKPass.Unsubscribe(this, &Archer::OnIKPass);
}

void Archer::OnAfterSkinChanged(ArcherSkinData data) {
    if (!data.Links || !data.Links->AnimatorER()) return;
    data.Links->AnimatorER()->eventOnInvokeEvent.Subscribe(this, &Archer::GetAnimationEvent);
    data.Links->AnimatorER()->eventOnIKPass.Subscribe(this, &Archer::OnIKPass);
}
