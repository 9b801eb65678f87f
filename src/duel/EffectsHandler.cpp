/*
 * Runs arrow effects on an archer in two phases. Adding one shows it or sets off its blast at once
 * and, if it lasts at least one turn, records it in a list. The turn-start pass then walks that
 * list in order, waits out each effect, counts its turn off and finally drops the ended ones.
 * Awake has to come first, since both phases use the health and skin links it fetches.
 */
#include "duel/EffectsHandler.h"

#include "duel/ArcherSkinLinks.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/Health.h"
#include "foundation/ConfigSystem.h"
#include "foundation/EffectsConfig.h"
#include "platform/animation/Animator.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/RagdollController.h"

using engine::Vector3;

namespace {
constexpr float kExplosionForce = 2000;
constexpr float kExplosionRadius = 5;
constexpr std::int32_t kExplosionDamage = 2;
}  // namespace

void EffectsHandler::Awake() {
    _health = GetComponent<Health>();
    _skinsManager = GetComponent<ArcherSkinsManager>();
}

// Returns at once and leaves the effect running as a routine of this component. The position
// matters only to the explosion kinds, which push the ragdoll away from it.
void EffectsHandler::AddEffect(ArrowEffect effect, std::int32_t duration, Vector3 effectPosition) {
    StartRoutine(AddEffect_c(effect, duration, effectPosition));
}

void EffectsHandler::AddEffect(ArrowEffect effect, std::int32_t duration) {
    AddEffect(effect, duration, Vector3(0));
}

engine::Routine EffectsHandler::AddEffect_c(ArrowEffect effect, std::int32_t duration) {
    co_await StartRoutine(AddEffect_c(effect, duration, Vector3(0)));
}

engine::Routine EffectsHandler::AddEffect_c(ArrowEffect effect, std::int32_t duration,
                                            Vector3 effectPosition) {
    if (effect == ArrowEffect::None) {
        SetTrigger("OnHit");
        co_return;
    }
    // An effect with a duration below 1 still acts here but is never listed, so no turn start
    // repeats it.
    if (duration >= 1) {
        ActiveEffectData data;
        data.Initialize(effect, duration);
        _activeEffects.push_back(data);
    }
    switch (effect) {
        case ArrowEffect::BigExplosion:
        case ArrowEffect::ElectroExplosion:
            // Damage is dealt before the throw, because the throw ends by asking whether the
            // archer is dead.
            _health->Damage(kExplosionDamage, nullptr);
            co_await UseExplosionEffect(effectPosition);
            break;
        case ArrowEffect::PoisonExplosion:
            co_await UseExplosionEffect(effectPosition);
            // The poison is added only after the blast has run its course, a little over two
            // seconds later, and goes through the normal path to get its own list entry and
            // picture.
            AddEffect(ArrowEffect::Poison, duration);
            break;
        case ArrowEffect::Poison:
            // Poisons share one picture but keep separate entries: with two listed, a turn start
            // runs two ticks, one after the other.
            if (!_staticPoisonEffect)
                _staticPoisonEffect = CreateEffectVFX(ArrowEffect::Poison, HeadEffectParent());
            break;
        case ArrowEffect::Blood:
            if (!_staticBloodEffect)
                _staticBloodEffect = CreateEffectVFX(ArrowEffect::Blood, HeadEffectParent());
            break;
        default:
            break;
    }
}

engine::Routine EffectsHandler::UseExplosionEffect(Vector3 position) {
    ArcherSkinLinks* links = _skinsManager ? _skinsManager->ActualSkinLinks() : nullptr;
    engine::Ref<engine::RagdollController> ragdoll = links ? links->Ragdoll() : nullptr;
    // A skin without a ragdoll is not thrown, but the blast still takes its time: what follows it
    // (the poison of a poison explosion) comes no sooner.
    if (ragdoll) {
        ragdoll->SetMode(engine::RagdollController::Mode::Active);
        ragdoll->SetState(engine::RagdollController::State::Dead);
    }
    // The ragdoll gets two physics steps in active mode before the push, as a force does nothing
    // to a body that is still kinematic.
    co_await engine::NextPhysicsStep{};
    co_await engine::NextPhysicsStep{};
    if (ragdoll)
        for (auto& muscle : ragdoll->muscles)
            if (muscle.rigidbody)
                muscle.rigidbody->AddExplosionForce(kExplosionForce, position, kExplosionRadius, 0,
                                                    engine::ForceMode::Force);
    co_await engine::WaitSeconds{2};
    // A dead archer stays limp; only a living one is handed back to kinematic mode. The ragdoll is
    // tested again because it may have been destroyed during the wait.
    if (!ragdoll || (_health && _health->IsDead())) co_return;
    ragdoll->SetMode(engine::RagdollController::Mode::Kinematic);
    ragdoll->SetState(engine::RagdollController::State::Alive);
}

// TurnStart and ApplyEffect_c run inside the turn loop's routine, not one of this component's, so
// they do not stop with it: after each wait they make sure the archer is still there.
engine::Routine EffectsHandler::TurnStart() {
    engine::Ref<EffectsHandler> self(this);
    // Goes by index and reads the size anew each time, because an effect added during a wait can
    // reallocate the list; such an effect acts in this same pass. Ended entries stay until the
    // loop is over, so indexes remain valid.
    for (std::size_t i = 0; i < _activeEffects.size(); ++i) {
        if (_activeEffects[i].TurnsRemaining() >= 1) {
            co_await ApplyEffect_c(_activeEffects[i].Type());
            if (!self) co_return;
            _activeEffects[i].TurnLeft();
        }
    }
    ClearEndedEffects();
}

engine::Routine EffectsHandler::ApplyEffect_c(ArrowEffect effect) {
    engine::Ref<EffectsHandler> self(this);
    eventOnApplyEffect.Raise(effect);
    // A listener may have destroyed the archer, so this is checked even though nothing has been
    // waited for yet.
    if (!self) co_return;
    switch (effect) {
        case ArrowEffect::Poison:
        case ArrowEffect::Blood: {
            auto& lasting = effect == ArrowEffect::Poison ? _staticPoisonEffect : _staticBloodEffect;
            // Creation gives null when the skin has no head parent or the effect has no prefab, so
            // a missing picture is tried again at each tick.
            if (!lasting) lasting = CreateEffectVFX(effect, HeadEffectParent());
            SetTrigger("Poison");
            co_await engine::WaitSeconds{2};
            if (!self) co_return;
            _health->Damage(1, nullptr);
            break;
        }
        case ArrowEffect::Stan:
        case ArrowEffect::VegetalStan:
            // Runs beside this routine, so the picture's two seconds and the wait below pass
            // together rather than in turn.
            StartRoutine(CreateEffectVFX_c(
                effect, effect == ArrowEffect::Stan ? HeadEffectParent() : GroundEffectParent(), 2));
            SetTrigger("Stunned");
            co_await engine::WaitSeconds{2};
            if (!self) co_return;
            eventRequestForceStopTurn.Raise();
            break;
        case ArrowEffect::IceStan:
            // The ice is shown for 4 seconds against a wait of 3, so it lingers one second after
            // the turn is given up.
            StartRoutine(CreateEffectVFX_c(effect, GroundEffectParent(), 4));
            SetTrigger("IceStunned");
            co_await engine::WaitSeconds{3};
            if (!self) co_return;
            SetTrigger("StopIceStunned");
            eventRequestForceStopTurn.Raise();
            break;
        default:
            break;
    }
}

void EffectsHandler::ClearEndedEffects() {
    _hasPoisonEffect = false;
    // Walks backwards so that erasing an entry shifts only those already visited; the decrement
    // inside the test lets the unsigned index stop cleanly after 0.
    for (std::size_t i = _activeEffects.size(); i-- > 0;) {
        if (_activeEffects[i].TurnsRemaining() <= 0)
            _activeEffects.erase(_activeEffects.begin() + static_cast<std::ptrdiff_t>(i));
        else if (_activeEffects[i].Type() == ArrowEffect::Poison)
            _hasPoisonEffect = true;
    }
    // The shared picture goes only when no poison entry is left, so one poison running out does
    // not hide another.
    if (!_hasPoisonEffect && _staticPoisonEffect) {
        engine::Destroy(_staticPoisonEffect.get());
        _staticPoisonEffect = nullptr;
    }
}

void EffectsHandler::SetTrigger(const char* name) const {
    // The links are asked for on every call rather than kept, so the trigger reaches the skin in
    // use now.
    ArcherSkinLinks* links = _skinsManager->ActualSkinLinks();
    if (links && links->Animator()) links->Animator()->SetTrigger(name);
}

engine::Transform* EffectsHandler::HeadEffectParent() const {
    ArcherSkinLinks* links = _skinsManager->ActualSkinLinks();
    return links ? links->HeadEffectParent() : nullptr;
}

engine::Transform* EffectsHandler::GroundEffectParent() const {
    ArcherSkinLinks* links = _skinsManager->ActualSkinLinks();
    return links ? links->GroundEffectParent() : nullptr;
}

engine::GameObject* EffectsHandler::CreateEffectVFX(ArrowEffect effect, engine::Transform* parent) {
    EffectsConfig* config = ConfigSystem::Get<EffectsConfig>();
    if (!config || !parent) return nullptr;
    const engine::Prefab<>& vfx = config->GetData(effect).VFX();
    if (!vfx) return nullptr;
    engine::GameObject* clone = engine::Instantiate(vfx, parent);
    clone->transform().SetLocalPosition(Vector3(0));
    clone->transform().SetLocalRotation(engine::Math::Identity());
    return clone;
}

engine::Routine EffectsHandler::CreateEffectVFX_c(ArrowEffect effect, engine::Ref<engine::Transform> parent,
                                                  float lifetime) {
    // Held as a Ref because the picture can be destroyed along with its parent before its lifetime
    // is up; the check after the wait then skips it.
    engine::Ref<engine::GameObject> clone = CreateEffectVFX(effect, parent.get());
    co_await engine::WaitSeconds{lifetime};
    if (clone) engine::Destroy(clone.get());
}
