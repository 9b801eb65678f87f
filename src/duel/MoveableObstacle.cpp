/*
 * Moves a body around a closed loop of points while its health lasts, then lets physics throw it
 * and freezes it where it first hits something. FixedUpdate picks the phase from the health, and
 * the death handler makes the switch by turning the kinematic flag off. That flag also tells
 * OnCollisionEnter whether a contact belongs to the flight.
 */
#include "duel/MoveableObstacle.h"

#include "duel/Arrow.h"
#include "duel/Health.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

using engine::Vector3;

std::vector<engine::Ref<MoveableObstacle>> MoveableObstacle::instances;

void MoveableObstacle::Awake() {
    _rb = GetComponent<engine::Rigidbody>();
    _health = GetComponent<Health>();
    if (_health) _health->eventOnDiedByKiller.Subscribe(this, &MoveableObstacle::OnDiedByKiller);
    instances.emplace_back(this);
}

void MoveableObstacle::FixedUpdate() {
    if (!_rb || !_health) return;
    if (_health->IsDead())
        RotateToDirection();
    else
        CalculateMoving();
}

void MoveableObstacle::CalculateMoving() {
    if (_epilepticMoving && _onDeadOffset) {
        float e = _epilepticDistance;
        // Set from zero each step, not added to the last offset, so the shaking stays within 0.1
        // on each axis and does not drift.
        _onDeadOffset->SetLocalPosition(
            {engine::Random::Range(-e, e), engine::Random::Range(-e, e), engine::Random::Range(-e, e)});
    }
    if (_movePoints.empty()) return;
    Vector3 position = _rb->position();
    // Coming within 1 unit counts as arrival, so the body need not land exactly on a point.
    if (glm::distance(position, _movePoints[static_cast<std::size_t>(_movePointIndex)]->position()) < 1)
        IncrementMovePointIndex();
    Vector3 target = _movePoints[static_cast<std::size_t>(_movePointIndex)]->position();
    Vector3 offset = target - position;
    float length = glm::length(offset);
    // Standing exactly on the target would divide by zero and put NaN into the position.
    Vector3 direction = length > 1e-5f ? offset / length : Vector3(0);
    _rb->SetPosition(position + direction * _speed * engine::Time::fixedDeltaTime());
    if (_onDeadOffset) _onDeadOffset->LookAt(target);
}

void MoveableObstacle::IncrementMovePointIndex() {
    ++_movePointIndex;
    // With three points the index runs 0, 1, 2, 0.
    if (_movePointIndex >= static_cast<int>(_movePoints.size())) _movePointIndex = 0;
}

void MoveableObstacle::OnDiedByKiller(engine::Rigidbody* killer) {
    _onDeadRotation = transform().eulerAngles();
    // Must come before the force, since a kinematic body does not react to forces.
    _rb->SetIsKinematic(false);
    _rb->SetCenterOfMass(Vector3(0));
    _rb->SetInertiaTensorRotation(engine::Math::Identity());
    if (_animator) _animator->SetTrigger("Died");
    // Death comes inside the contact callback, when the solver has already stopped an arrow: its
    // striking speed is the one it kept before the contact.
    Vector3 velocity = killer->velocity();
    if (Arrow* arrow = killer->GetComponent<Arrow>()) velocity = arrow->VelocityBeforeContact();
    // The strength grows with the striking speed: 20 gives 600.
    _rb->AddExplosionForce(glm::length(velocity) * 30, killer->position(), 5, 0, engine::ForceMode::Force);
}

void MoveableObstacle::RotateToDirection() {
    Vector3 v = _rb->velocity();
    // A body almost at rest has no usable direction, so it keeps its last rotation.
    if (glm::dot(v, v) < 1e-10f) return;
    _rb->MoveRotation(engine::Math::LookRotation(v));
    if (_onDeadOffset) {
        Vector3 own = _onDeadOffset->eulerAngles();
        // Pitch and roll follow the body, while yaw is held at its value at the moment of death.
        _onDeadOffset->SetEulerAngles({own.x, _onDeadRotation.y, own.z});
    }
}

void MoveableObstacle::OnCollisionEnter(const engine::Collision& /*collision*/) {
    // A kinematic body is either still patrolling or already frozen, so its contacts are ignored.
    if (!_rb || _rb->isKinematic()) return;
    _rb->SetIsKinematic(true);
    _rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
}
