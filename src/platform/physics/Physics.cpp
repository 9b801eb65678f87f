/*
 * Forwards static physics calls to the PhysicsWorld service of the current runtime. The service is
 * looked up on each call, so no reference to a world outlives its runtime here.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::Physics {
namespace {
PhysicsWorld& World() {
    return Runtime::Current().Service<PhysicsWorld>();
}
}  // namespace

Vector3 gravity() {
    return World().gravity();
}
void SetGravity(Vector3 gravity) {
    World().SetGravity(gravity);
}
std::vector<Ref<Collider>> OverlapSphere(Vector3 centre, float radius) {
    std::vector<Collider*> found = World().OverlapSphere(centre, radius);
    // The range constructor turns each raw pointer into a Ref and keeps the order.
    return std::vector<Ref<Collider>>(found.begin(), found.end());
}
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    return World().Raycast(origin, direction, hit, maxDistance);
}

}  // namespace engine::Physics
