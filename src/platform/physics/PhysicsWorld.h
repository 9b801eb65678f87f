#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace engine {

namespace bullet {
class BulletWorld;
}

/// Where the time of physics goes, counted while a benchmark asks for it: all of each step and query,
/// the part of that inside the physics engine, and the part in the game's contact callbacks (not
/// physics at all).
struct PhysicsTimes {
    bool measuring = false;
    double total = 0, insideEngine = 0, callbacks = 0;
};

/// The physics world of a runtime (`runtime.Service<PhysicsWorld>()`). It steps once per fixed step,
/// in FrameStage::PhysicsStep, by the fixed step length; after each step it writes the dynamic bodies'
/// transforms and then delivers OnCollisionEnter / OnTriggerEnter for each collider pair that began
/// touching, ordered by the pair's collider instance ids (lower first), each pair to the lower id's
/// side first. Each side hears it on the collider's object and, when different, on its rigid body's
/// object. A collision needs a non-kinematic rigid body on one side; a trigger contact needs a
/// trigger on one side and a rigid body (kinematic counts) on either. A pair that stays in contact is
/// not reported again. Only enabled behaviours hear a contact; one destroyed or disabled by an earlier
/// delivery of the same step hears nothing, and a pair whose collider was destroyed is dropped.
class PhysicsWorld final : public RuntimeService {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Advances the world by `seconds` (one internal step) and delivers the contacts. The frame loop
    /// calls it; tests and tools may call it directly.
    void Step(float seconds);

    Vector3 gravity() const;
    void SetGravity(Vector3 gravity);

    /// Every enabled collider whose shape overlaps the sphere, triggers included, in creation order.
    std::vector<Collider*> OverlapSphere(Vector3 centre, float radius);
    /// The nearest collider hit along the ray within `maxDistance`, triggers included.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance);

    /// How many steps ran since the world was made.
    long long stepCount() const;
    /// How many objects the physics engine holds (bodies, static colliders, riding triggers).
    int engineObjectCount() const;

    PhysicsTimes& times();
    bullet::BulletWorld& backend() { return *backend_; }

private:
    Runtime& runtime_;
    int hookId_ = 0;
    std::unique_ptr<bullet::BulletWorld> backend_;
};

}  // namespace engine
