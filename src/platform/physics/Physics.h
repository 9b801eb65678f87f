#pragma once

#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class Collider;
class Rigidbody;

/// What a ray met first.
struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
};

/// The physics world of the current runtime, as static calls.
namespace Physics {

/// (0, -9.81, 0) until changed.
Vector3 gravity();
void SetGravity(Vector3 gravity);
/// Every enabled collider (triggers included) whose shape overlaps the sphere, in creation order of
/// the colliders; each collider once. Weak references: what the caller does with one may destroy
/// the others.
std::vector<Ref<Collider>> OverlapSphere(Vector3 centre, float radius);
/// True when the ray from `origin` along `direction` meets a collider within `maxDistance`; `hit`
/// then describes the nearest one.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity());

}  // namespace Physics
}  // namespace engine
