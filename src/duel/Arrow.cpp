/*
 * Flies an arrow, settles what it hits and leaves it stuck there. FixedUpdate turns it along its
 * velocity and remembers the speed before impact; trigger and collision callbacks both lead to
 * CheckContact, which applies damage, then effects, then fixes the arrow to what it struck. For a
 * hit on an archer's outer trigger, the capsule geometry below finds the body part on the arrow's
 * path. The attached flag ends flight and contact handling, so one arrow sticks once.
 */
#include "duel/Arrow.h"

#include <algorithm>
#include <cstdint>

#include "duel/Archer.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/PlayerController.h"
#include "foundation/ConfigSystem.h"
#include "foundation/EffectsConfig.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/RagdollController.h"
#include "platform/tween/Tween.h"

using engine::Vector3;

namespace {

bool Explodes(ArrowEffect effect) {
    return effect == ArrowEffect::BigExplosion || effect == ArrowEffect::PoisonExplosion ||
           effect == ArrowEffect::ElectroExplosion;
}

// The tag decides the side; another tag, or a controller that does not exist, gives null, which
// callers treat as nothing to do.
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
    // The routine is started on the handler, not on the arrow, so the effect belongs to the archer
    // who suffers it.
    if (handler) handler->StartRoutine(handler->AddEffect_c(data.Effect, data.EffectDuration, position));
}

Archer* ArcherOfTag(const std::string& tag) {
    if (tag == "Player") return PlayerController::i ? PlayerController::i->Archer() : nullptr;
    if (tag == "Enemy") return EnemyController::i ? EnemyController::i->Archer() : nullptr;
    return nullptr;
}

// Closest points of the segments p0-p1 and q0-q1: s along the first, t along the second, both 0..1.
void ClosestOnSegments(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1, float& s, float& t) {
    // The first segment must have length, because a is a divisor below; StrikeOn passes a unit
    // direction times 1.5, so a is 2.25. Example: from (0,0,0) to (2,0,0) against (1,1,0) to
    // (1,3,0) gives s = 0.5 and a raw t of -0.5, which is clamped to 0 with s again 0.5.
    Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    // The second segment is a point, as for a capsule no longer than it is wide, so that point is
    // projected onto the first.
    if (e < 1e-12f) {
        t = 0;
        s = a < 1e-12f ? 0 : std::clamp(-glm::dot(d1, r) / a, 0.0f, 1.0f);
        return;
    }
    float c = glm::dot(d1, r), b = glm::dot(d1, d2), denom = a * e - b * b;
    // For parallel segments the denominator vanishes and many pairs are equally near, so the start
    // of the first is taken.
    s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    // Once t is clamped to an end, the old s no longer belongs to the nearest point and is worked
    // out again for that end.
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

// Where an arrow whose head is at `head`, flying along `direction`, meets one body part.
struct PartStrike {
    engine::Transform* part = nullptr;
    bool crosses = false;  // the path enters the part
    float along = 0;       // how far the head travels: to the surface, or to the point nearest the part
    float gap = 0;         // distance from the path to the part's surface (when it does not cross)
    Vector3 offset{0};     // from that nearest point onto the surface (when it does not cross)
};

// Reduces the capsule to a world-space axis segment with a radius and compares it with the head's
// path. The direction must have unit length, so that s * reach is a distance.
PartStrike StrikeOn(const engine::CapsuleCollider& capsule, Vector3 head, Vector3 direction, float reach) {
    const engine::Transform& t = capsule.transform();
    Vector3 scale = glm::abs(t.lossyScale());
    Vector3 axis(0);
    axis[capsule.direction()] = 1;
    float scaleAlong = scale[capsule.direction()];
    // The thickness follows the larger scale of the two axes across the capsule; for direction 1
    // those are axes 2 and 0.
    float radius = capsule.radius() *
                   std::max({scale[(capsule.direction() + 1) % 3], scale[(capsule.direction() + 2) % 3]});
    // Half the axis without the round caps, in local units because TransformPoint scales it again.
    // Height 2, radius 0.5 and scale 3 give (3 - 1.5) / 3 = 0.5. The outer maximum turns a capsule
    // shorter than its width into a sphere, and the inner one avoids dividing by zero.
    float half = std::max(0.0f, capsule.height() * 0.5f * scaleAlong - radius) / std::max(scaleAlong, 1e-6f);
    Vector3 a = t.TransformPoint(capsule.center() - axis * half);
    Vector3 b = t.TransformPoint(capsule.center() + axis * half);
    float s = 0, u = 0;
    Vector3 end = head + direction * reach;
    ClosestOnSegments(head, end, a, b, s, u);
    Vector3 onPath = head + direction * (s * reach);
    Vector3 onAxis = a + (b - a) * u;
    float distance = glm::distance(onPath, onAxis);
    PartStrike strike;
    strike.part = const_cast<engine::Transform*>(&t);
    strike.crosses = distance < radius;
    // Steps back from the nearest point to where the path enters a sphere around the axis point.
    // With radius 0.1 and distance 0.06 the step is 0.08, so a nearest point at 0.5 gives 0.42. A
    // head already inside stays at 0.
    strike.along = strike.crosses
                       ? std::max(0.0f, s * reach - std::sqrt(radius * radius - distance * distance))
                       : s * reach;
    strike.gap = distance - radius;
    // Scales the vector toward the axis down to the gap: with distance 0.25 and radius 0.1 it
    // keeps 0.6 of it, ending on the surface.
    if (!strike.crosses && distance > 1e-6f) strike.offset = (onAxis - onPath) * (strike.gap / distance);
    return strike;
}

}  // namespace

// Returns the body part to hang on, after moving the arrow to it, or null with the arrow unmoved,
// in which case the caller uses the collider itself.
engine::Transform* Arrow::StickToStruckPart(engine::Collider& collider) {
    // An archer counts a hit on the trigger around its body, but the arrow belongs in the part of the
    // body its path reaches first (or, when the path only grazes the trigger, the part it passes
    // nearest), so that it moves with the body when the body falls or is thrown.
    Archer* archer = ArcherOfTag(collider.tag());
    // Applies only when the collider sits on the archer's own object; a collider on another object
    // is already the thing to stick to.
    if (!archer || &collider.gameObject() != &archer->gameObject()) return nullptr;
    ArcherSkinLinks* links = archer->SkinManager() ? archer->SkinManager()->ActualSkinLinks() : nullptr;
    engine::RagdollController* ragdoll = links ? links->Ragdoll() : nullptr;
    if (!ragdoll) return nullptr;
    Vector3 direction = _velocityBeforeContact;
    // An arrow with almost no speed has no direction to normalize, so its facing is used.
    if (glm::dot(direction, direction) < 1e-10f) direction = transform().forward();
    direction = glm::normalize(direction);
    Vector3 head = _rotationPoint ? _rotationPoint->position() : transform().position();
    // Across the whole trigger and a little beyond.
    constexpr float kReach = 1.5f;
    PartStrike best;
    for (const engine::Muscle& muscle : ragdoll->muscles) {
        auto* capsule = dynamic_cast<engine::CapsuleCollider*>(muscle.collider.get());
        if (!capsule) continue;
        PartStrike strike = StrikeOn(*capsule, head, direction, kReach);
        // A crossed part beats any missed one, crossed parts compete by the shorter travel and
        // missed ones by the smaller gap. A miss with gap 0.01 gives way to a crossing at 0.6, and
        // that to a crossing at 0.4.
        bool better = !best.part || (strike.crosses && (!best.crosses || strike.along < best.along)) ||
                      (!strike.crosses && !best.crosses && strike.gap < best.gap);
        if (better) best = strike;
    }
    if (!best.part) return nullptr;
    // Moves the whole arrow by the distance its head has to cover, so the head ends on the part's
    // surface.
    transform().SetPosition(transform().position() + direction * best.along + best.offset);
    return best.part;
}

void Arrow::SetSkin(int skinNum) {
    // Shows the model at this index and hides the rest; an index outside the list hides them all.
    for (std::size_t i = 0; i < _skins.size(); ++i)
        if (_skins[i]) _skins[i]->SetActive(static_cast<int>(i) == skinNum);
}

void Arrow::FixedUpdate() {
    if (_isAttached) return;
    Vector3 v = _rb->velocity();
    // The solver starts to stop the arrow a step before it reports the contact (a predicted contact
    // of the continuous detection): a speed lost faster than gravity takes it is not kept.
    float gravityLoss = glm::length(engine::Physics::gravity()) * engine::Time::fixedDeltaTime();
    // With gravity 9.81 and a step of 0.02 s the allowance is about 0.39: a drop from 40 to 39.7
    // is kept, a drop to 30 is not.
    if (glm::length(v) >= glm::length(_lastStepVelocity) - 2 * gravityLoss) _velocityBeforeContact = v;
    // Stored even when the speed was rejected above, so a lower speed that lasts is accepted on
    // the next step.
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
    // The border only reports the arrow; it does not attach and keeps flying.
    if (tag == _levelBorderTag) {
        eventOnHitLevelBorders.Raise(this);
        return;
    }
    // Damage and effects run other objects' code, which may destroy what was hit, so the Ref is
    // tested again after each.
    engine::Ref<engine::Collider> hit(&collider);
    if (engine::Rigidbody* body = collider.attachedRigidbody()) ApplyDamage(collider, *body);
    if (hit) ApplyEffects(hit->gameObject());
    if (!hit) return;
    // Physics must let go of the arrow before it is parented, or the body would go on moving it
    // apart from its holder.
    _rb->SetIsKinematic(true);
    _rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    engine::Transform* holder = StickToStruckPart(*hit);
    transform().SetParent(holder ? holder : &hit->transform(), true);
    _isAttached = true;
    eventOnGrounded.Raise(this);
    RotationAnimation(30);
}

void Arrow::ApplyDamage(engine::Collider& collider, engine::Rigidbody& body) {
    // The conversion drops any fraction, so 12.7 would count as 12.
    auto damage = static_cast<std::int32_t>(_data.DefaultDamage);
    // A body with its own Health takes the hit directly, gets the arrow's rigidbody and raises the
    // life form event. Otherwise the damage goes to the side named by the tag, without either. The
    // dead take none.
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
    // A side can have many colliders inside the sphere, so these flags give it the effect once per
    // explosion.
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

// The position is taken by value because the routine outlives the call that started it.
engine::Routine Arrow::CreateEffectVFX_c(Vector3 position) {
    EffectsConfig* config = ConfigSystem::Get<EffectsConfig>();
    if (!config) co_return;
    const engine::Prefab<>& vfx = config->GetData(_data.Effect).VFX();
    if (!vfx) co_return;
    engine::Ref<engine::GameObject> clone = engine::Instantiate(vfx, position, engine::Math::Identity());
    co_await engine::WaitSeconds{2};
    // The clone may be gone after the two seconds, so the Ref is tested first.
    if (clone) engine::Destroy(clone.get());
}

// Swings the arrow to +angle and then -angle, and repeats with a smaller angle until it is no
// longer above the stop angle. With coefficient 0.5 and stop angle 5, a start of 30 swings at 30,
// 15 and 7.5, and 3.75 ends it. The coefficient must be below 1 for the swinging to die out.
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
