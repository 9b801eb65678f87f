#pragma once

#include <string>
#include <vector>

#include "foundation/ArrowData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

/// A shot arrow: flies under physics facing its velocity, and on its first contact that is not ignored
/// deals damage, starts its effect, explodes if its effect does, sticks and rocks to rest.
class Arrow : public engine::Behaviour {
public:
    engine::Event<Arrow*> eventOnGrounded;
    engine::Event<Arrow*> eventOnHitLifeForm;
    engine::Event<Arrow*> eventOnHitLevelBorders;
    // Authored.
    engine::Ref<engine::Rigidbody> _rb;
    std::vector<std::string> _ignoreTags;
    /// Indexed by ArrowSkin value.
    std::vector<engine::Ref<engine::GameObject>> _skins;
    engine::Ref<engine::Transform> _rotationPoint;
    std::string _levelBorderTag = "LevelBorder";
    float _degradationCoefficient = 0.75f;
    float _timeForIteration = 0.06f;
    float _stopAngle = 1;

    engine::Rigidbody* RB() const { return _rb.get(); }
    const ArrowData& Data() const { return _data; }
    void SetData(const ArrowData& newData) { _data = newData; }
    void SetSkin(int skinNum);
    bool IsAttached() const { return _isAttached; }
    /// The velocity of free flight at the start of a physics step: what the arrow strikes with, for
    /// contact callbacks that come after the solver has already stopped it.
    engine::Vector3 VelocityBeforeContact() const { return _velocityBeforeContact; }
    float NewTargetAngle() const { return _newTargetAngle; }

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void CheckContact(engine::Collider& collider);
    /// Moves the arrow into the body part it strikes when `collider` is an archer's own trigger, and
    /// returns that part; null for anything else.
    engine::Transform* StickToStruckPart(engine::Collider& collider);
    void ApplyDamage(engine::Collider& collider, engine::Rigidbody& body);
    void ApplyEffects(engine::GameObject& object);
    void Explode();
    engine::Routine CreateEffectVFX_c(engine::Vector3 position);
    void RotationAnimation(float angle);

    ArrowData _data;
    bool _isAttached = false;
    float _newTargetAngle = 0;
    engine::Vector3 _velocityBeforeContact{0};
    engine::Vector3 _lastStepVelocity{0};
};
