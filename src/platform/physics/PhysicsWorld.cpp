/*
 * Owns the Bullet backend and has the runtime step it through a hook in the physics stage; the
 * other methods forward to that backend.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/bullet/BulletWorld.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), backend_(std::make_unique<bullet::BulletWorld>()) {
    // The step length is read each time the hook runs, so a changed fixedDeltaTime counts from the
    // next run.
    hookId_ = runtime_.AddHook(FrameStage::PhysicsStep, [this] { Step(runtime_.clock().fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
    // The hook captures `this`, so it has to go before the members, among them the backend, are
    // destroyed.
    runtime_.RemoveHook(hookId_);
}

void PhysicsWorld::Step(float seconds) {
    backend_->Step(seconds);
}
Vector3 PhysicsWorld::gravity() const {
    return backend_->gravity();
}
void PhysicsWorld::SetGravity(Vector3 gravity) {
    backend_->SetGravity(gravity);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 centre, float radius) {
    return backend_->OverlapSphere(centre, radius);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    return backend_->Raycast(origin, direction, hit, maxDistance);
}

long long PhysicsWorld::stepCount() const {
    return backend_->stepCount();
}
int PhysicsWorld::engineObjectCount() const {
    return backend_->world().getNumCollisionObjects();
}

PhysicsTimes& PhysicsWorld::times() {
    return backend_->times;
}

}  // namespace engine
