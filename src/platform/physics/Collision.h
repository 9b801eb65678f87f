#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

/// One point where two colliders touch, in world space.
struct ContactPoint {
    Vector3 point{0};
    /// Points from the other collider toward this one.
    Vector3 normal{0};
    /// Negative when the shapes overlap.
    float separation = 0;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

/// What OnCollisionEnter hears about a new contact: the other side and where they touch. Handed to
/// each receiver fresh; its references read null once their targets are destroyed.
struct Collision {
    Ref<Collider> collider;      ///< the other collider
    Ref<Rigidbody> rigidbody;    ///< the other collider's rigid body, or null for a static collider
    Ref<GameObject> gameObject;  ///< the other rigid body's object, or the other collider's
    Ref<Transform> transform;    ///< the transform of `gameObject`
    /// This side's velocity minus the other side's, as they were before the step that made the contact.
    Vector3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

}  // namespace engine
