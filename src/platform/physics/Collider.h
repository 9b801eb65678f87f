#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace bullet {
class BulletWorld;
struct ColliderState;
}  // namespace bullet

/// Base of every collision shape. A collider moves with the nearest enabled Rigidbody on its object or
/// its parents (colliders below one body form one compound body); without one it is static. The
/// shape follows the object's scale. Colliders join the physics world while enabled and active.
class Collider : public Behaviour {
public:
    ~Collider() override;

    /// A trigger reports OnTriggerEnter instead of pushing anything.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    /// The rigid body this collider moves with, or null when it is static (or not in the world).
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    /// Subclasses call this whenever a shape value changes; the body is rebuilt before the next step.
    void MarkShapeChanged();

private:
    friend class bullet::BulletWorld;
    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    bullet::ColliderState* state_ = nullptr;
};

}  // namespace engine
