#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine
class Health;

/// A creature that patrols between points in the arrows' way. Killed by an arrow, it is blown away
/// by an impulse scaled by the arrow's speed, tumbles nose first and freezes at its first contact.
class MoveableObstacle : public engine::Behaviour {
public:
    /// Every obstacle ever created, in creation order; entries of destroyed ones read null.
    static std::vector<engine::Ref<MoveableObstacle>> instances;

    // Authored.
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Transform> _onDeadOffset;
    std::vector<engine::Ref<engine::Transform>> _movePoints;
    float _speed = 2;
    bool _epilepticMoving = false;

    static constexpr float kEpilepticDistance = 0.1f;

    int MovePointIndex() const { return _movePointIndex; }
    engine::Vector3 OnDeadRotation() const { return _onDeadRotation; }

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void CalculateMoving();
    void IncrementMovePointIndex();
    void RotateToDirection();
    void OnDiedByKiller(engine::Rigidbody* killer);

    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<Health> _health;
    int _movePointIndex = 0;
    engine::Vector3 _onDeadRotation{0};
    float _epilepticDistance = kEpilepticDistance;
};
