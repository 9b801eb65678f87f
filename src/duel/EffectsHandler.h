#pragma once

#include <cstdint>
#include <vector>

#include "duel/ActiveEffectData.h"
#include "foundation/ArrowEffect.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class ArcherSkinsManager;
class Health;

/// Receives the effects of arrows that strike or explode near an archer: acts on some at once and
/// on the others at each of the archer's following turn starts, and shows them.
class EffectsHandler : public engine::Behaviour {
public:
    /// A stun has been shown at a turn start: the owner's turn is lost.
    engine::Event<> eventRequestForceStopTurn;
    /// A lasting effect acts at a turn start (a poison tick, a stun shown), before its wait.
    engine::Event<ArrowEffect> eventOnApplyEffect;

    engine::Routine AddEffect_c(ArrowEffect effect, std::int32_t duration, engine::Vector3 effectPosition);
    engine::Routine AddEffect_c(ArrowEffect effect, std::int32_t duration);
    void AddEffect(ArrowEffect effect, std::int32_t duration, engine::Vector3 effectPosition);
    void AddEffect(ArrowEffect effect, std::int32_t duration);
    engine::Routine TurnStart();
    engine::Routine ApplyEffect_c(ArrowEffect effect);

    const std::vector<ActiveEffectData>& ActiveEffects() const { return _activeEffects; }
    engine::GameObject* StaticPoisonEffect() const { return _staticPoisonEffect.get(); }
    engine::GameObject* StaticBloodEffect() const { return _staticBloodEffect.get(); }

    void Awake() override;

private:
    engine::Routine UseExplosionEffect(engine::Vector3 position);
    void SetTrigger(const char* name) const;
    engine::Transform* HeadEffectParent() const;
    engine::Transform* GroundEffectParent() const;
    engine::GameObject* CreateEffectVFX(ArrowEffect effect, engine::Transform* parent);
    engine::Routine CreateEffectVFX_c(ArrowEffect effect, engine::Ref<engine::Transform> parent,
                                      float lifetime);
    void ClearEndedEffects();

    std::vector<ActiveEffectData> _activeEffects;
    engine::Ref<engine::GameObject> _staticPoisonEffect;
    engine::Ref<engine::GameObject> _staticBloodEffect;
    bool _hasPoisonEffect = false;
    engine::Ref<Health> _health;
    engine::Ref<ArcherSkinsManager> _skinsManager;
};
