#include "duel/Arrow.h"

#include <algorithm>
#include <cstdint>

#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/PlayerController.h"
#include "foundation/ConfigSystem.h"
#include "foundation/EffectsConfig.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

using engine::Vector3;

namespace {

bool Explodes(ArrowEffect effect) {
    return effect == ArrowEffect::BigExplosion || effect == ArrowEffect::PoisonExplosion ||
           effect == ArrowEffect::ElectroExplosion;
}

Health* HealthOfTag(const std::string& tag) {
    if (tag == "Player") return PlayerController::i ? PlayerController::i->Health() : nullptr;
    if (tag == "Enemy") return EnemyController::i ? EnemyController::i->Health() : nullptr;
    return nullptr;
}

EffectsHandler* EffectsOfTag(const std::string& tag) {
    if (tag == "Player") return PlayerController::i ? PlayerController::i->EffectsHandler() : nullptr;
    if (tag == "Enemy") return EnemyController::i ? EnemyController::i->EffectsHandler() : nullptr;
    return nullptr;
}

void StartEffect(EffectsHandler* handler, const ArrowData& data, Vector3 position) {
    if (handler) handler->StartRoutine(handler->AddEffect_c(data.Effect, data.EffectDuration, position));
}

}  // namespace

void Arrow::SetSkin(int skinNum) {
    for (std::size_t i = 0; i < _skins.size(); ++i)
        if (_skins[i]) _skins[i]->SetActive(static_cast<int>(i) == skinNum);
}

void Arrow::FixedUpdate() {
    if (_isAttached) return;
    Vector3 v = _rb->velocity();
    // The solver starts to stop the arrow a step before it reports the contact (a predicted contact
    // of the continuous detection): a speed lost faster than gravity takes it is not kept.
    float gravityLoss = glm::length(engine::Physics::gravity()) * engine::Time::fixedDeltaTime();
    if (glm::length(v) >= glm::length(_lastStepVelocity) - 2 * gravityLoss) _velocityBeforeContact = v;
    _lastStepVelocity = v;
    if (glm::dot(v, v) < 1e-10f) return;
    _rb->MoveRotation(engine::Math::LookRotation(v, engine::Math::Up()));
}

void Arrow::OnTriggerEnter(engine::Collider& other) {
    CheckContact(other);
}

void Arrow::OnCollisionEnter(const engine::Collision& collision) {
    if (engine::Collider* other = collision.collider.get()) CheckContact(*other);
}

void Arrow::CheckContact(engine::Collider& collider) {
    if (_isAttached) return;
    const std::string& tag = collider.tag();
    if (std::find(_ignoreTags.begin(), _ignoreTags.end(), tag) != _ignoreTags.end()) return;
    if (tag == _levelBorderTag) {
        eventOnHitLevelBorders.Raise(this);
        return;
    }
    engine::Ref<engine::Collider> hit(&collider);
    if (engine::Rigidbody* body = collider.attachedRigidbody()) ApplyDamage(collider, *body);
    if (hit) ApplyEffects(hit->gameObject());
    if (!hit) return;
    _rb->SetIsKinematic(true);
    _rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    transform().SetParent(&hit->transform(), true);
    _isAttached = true;
    eventOnGrounded.Raise(this);
    RotationAnimation(30);
}

void Arrow::ApplyDamage(engine::Collider& collider, engine::Rigidbody& body) {
    auto damage = static_cast<std::int32_t>(_data.DefaultDamage);
    if (Health* own = body.GetComponent<Health>()) {
        if (own->IsDead()) return;
        own->Damage(damage, _rb.get());
        eventOnHitLifeForm.Raise(this);
        return;
    }
    Health* side = HealthOfTag(collider.tag());
    if (side && !side->IsDead()) side->Damage(damage, nullptr);
}

void Arrow::ApplyEffects(engine::GameObject& object) {
    StartEffect(EffectsOfTag(object.tag()), _data, transform().position());
    if (Explodes(_data.Effect)) Explode();
}

void Arrow::Explode() {
    Vector3 position = transform().position();
    bool playerServed = false;
    bool enemyServed = false;
    for (engine::Collider* target : engine::Physics::OverlapSphere(position, _data.EffectRadius)) {
        if (!target) continue;
        if (target->CompareTag("Player") && !playerServed) {
            playerServed = true;
            StartEffect(EffectsOfTag("Player"), _data, position);
        } else if (target->CompareTag("Enemy") && !enemyServed) {
            enemyServed = true;
            StartEffect(EffectsOfTag("Enemy"), _data, position);
        }
    }
    StartRoutine(CreateEffectVFX_c(position));
}

engine::Routine Arrow::CreateEffectVFX_c(Vector3 position) {
    EffectsConfig* config = ConfigSystem::Get<EffectsConfig>();
    if (!config) co_return;
    const engine::Prefab<>& vfx = config->GetData(_data.Effect).VFX();
    if (!vfx) co_return;
    engine::Ref<engine::GameObject> clone = engine::Instantiate(vfx, position, engine::Math::Identity());
    co_await engine::WaitSeconds{2};
    if (clone) engine::Destroy(clone.get());
}

void Arrow::RotationAnimation(float angle) {
    engine::Ref<Arrow> self(this);
    engine::Tween::LocalRotate(*_rotationPoint, Vector3(angle, 0, 0), _timeForIteration)
        .OnComplete([self, angle] {
            if (!self) return;
            engine::Tween::LocalRotate(*self->_rotationPoint, Vector3(-angle, 0, 0), self->_timeForIteration)
                .OnComplete([self, angle] {
                    if (!self) return;
                    float next = angle * self->_degradationCoefficient;
                    self->_newTargetAngle = next;
                    if (next > self->_stopAngle) self->RotationAnimation(next);
                });
        });
}
