/*
 * Turns Bullet's contact points into OnCollisionEnter and OnTriggerEnter calls, and answers sphere
 * overlap and ray queries. GatherAndDeliverContacts collects the points, groups them by collider
 * pair, and compares the pairs with touching_, left by its previous call, so that only new pairs
 * are reported. Callbacks run last, once the bookkeeping is finished. Both queries apply pending
 * structure changes and read the game's transforms before asking Bullet, so they see current
 * placements. ColliderOf leads from a Bullet object back to the engine's collider in all three.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Failure.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace engine::bullet {
namespace {

// Points farther apart than this are near, not touching (Bullet keeps them a little longer).
constexpr float kContactOffset = 0.01f;

// One contact point. Ordering the two colliders by id gives a pair the same key whichever body
// Bullet lists first. The raw pointers are used only before the callbacks start.
struct Touch {
    std::uint64_t low, high;
    Collider* first;     // the lower id
    Collider* second;    // the higher id
    ContactPoint point;  // normal toward `first`
    btVector3 firstVelocity{0, 0, 0}, secondVelocity{0, 0, 0};
};

// A new pair waiting for delivery. Its normals point toward `first` and its velocities keep the
// same order; DeliverSide turns both round for the second side.
struct PendingContact {
    Ref<Collider> first, second;
    bool trigger = false;
    std::vector<ContactPoint> points;
    Vector3 firstVelocity{0}, secondVelocity{0};
};

// Everything that hears about a contact on one side: the collider's object, then its body's object.
std::vector<Ref<Behaviour>> ReceiversOf(Collider& collider) {
    // Collected into a separate list before any callback runs, so a callback that adds or removes
    // components does not disturb the walk over them.
    std::vector<Ref<Behaviour>> out;
    auto take = [&](const GameObject& object) {
        for (auto& c : object.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive()) out.emplace_back(b);
    };
    take(collider.gameObject());
    // The body's object is added only when it differs from the collider's, or its behaviours would
    // hear the same contact twice.
    if (Rigidbody* rb = collider.attachedRigidbody(); rb && &rb->gameObject() != &collider.gameObject())
        take(rb->gameObject());
    return out;
}

// Calls the receivers of one side, with `self` and `other` seen from that side.
void DeliverSide(const PendingContact& contact, bool firstSide) {
    const Ref<Collider>& self = firstSide ? contact.first : contact.second;
    const Ref<Collider>& other = firstSide ? contact.second : contact.first;
    if (!self || !other) return;
    for (const Ref<Behaviour>& receiver : ReceiversOf(*self)) {
        // An earlier receiver may have destroyed either side, or this receiver.
        if (!self || !other || !receiver || !receiver->isActiveAndEnabled()) continue;
        // Trigger receivers get just the other collider, without points or velocities.
        if (contact.trigger) {
            Behaviour* b = receiver.get();
            Collider& hit = *other.get();
            Guarded(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(hit); });
            continue;
        }
        // Filled anew for each receiver, because an earlier one may have changed which body the
        // other collider belongs to.
        Collision collision;
        collision.collider = other;
        Rigidbody* body = other->attachedRigidbody();
        collision.rigidbody = body;
        GameObject& object = body ? body->gameObject() : other->gameObject();
        collision.gameObject = &object;
        collision.transform = &object.transform();
        Vector3 selfVelocity = firstSide ? contact.firstVelocity : contact.secondVelocity;
        Vector3 otherVelocity = firstSide ? contact.secondVelocity : contact.firstVelocity;
        // The sign depends on the side: with the first moving at 3 along x and the second at -1,
        // the first side is told 4 and the second side -4.
        collision.relativeVelocity = selfVelocity - otherVelocity;
        collision.contacts = contact.points;
        for (ContactPoint& p : collision.contacts) {
            p.thisCollider = self;
            p.otherCollider = other;
            // After the flip the normal points toward the receiver's own collider on either side.
            if (!firstSide) p.normal = -p.normal;
        }
        Behaviour* b = receiver.get();
        Guarded(b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); });
    }
}

}  // namespace

ColliderState* BulletWorld::StateOf(const Collider& collider) const {
    return collider.state_;
}

// A link to a collider answers directly; a link to a body needs its parts. For a compound, `index`
// is the child's and picks the part, and an index out of range gives null. A body with a single
// shape ignores the index, since Bullet has no child to name there.
Collider* BulletWorld::ColliderOf(const btCollisionObject* object, int index) const {
    auto* link = static_cast<const ObjectLink*>(object->getUserPointer());
    if (!link) return nullptr;
    if (link->collider) return link->collider->collider;
    const BodyState* body = link->body;
    if (!body || body->parts.empty()) return nullptr;
    if (body->compound) return index >= 0 && index < int(body->parts.size()) ? body->parts[index] : nullptr;
    return body->parts[0];
}

void BulletWorld::GatherAndDeliverContacts() {
    // Kept from step to step for its memory; nothing reads it once the touches are grouped.
    static thread_local std::vector<Touch> touches;
    touches.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > kContactOffset) continue;
            Collider* a = ColliderOf(m->getBody0(), p.m_index0);
            Collider* b = ColliderOf(m->getBody1(), p.m_index1);
            // Parts of one body never touch each other (a trigger riding on its own body's solids).
            if (!a || !b || a == b ||
                (a->attachedRigidbody() && a->attachedRigidbody() == b->attachedRigidbody()))
                continue;
            // Swapping here means that the normal and the velocities below must be swapped as
            // well, or they would describe the wrong side.
            bool swap = b->GetInstanceID() < a->GetInstanceID();
            Touch t;
            t.first = swap ? b : a;
            t.second = swap ? a : b;
            t.low = t.first->GetInstanceID();
            t.high = t.second->GetInstanceID();
            ContactPoint point;
            point.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal lies on body 1 and points toward body 0.
            point.normal = FromBt(swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
            point.separation = p.getDistance();
            t.point = point;
            auto velocityOf = [](const btCollisionObject* o) {
                // A collider with its own Bullet object may still have an owner; the velocity then
                // comes from the owner's body. Without any body it is zero.
                auto* link = static_cast<const ObjectLink*>(o->getUserPointer());
                const BodyState* body = link ? link->body : nullptr;
                if (!body && link && link->collider && link->collider->owner)
                    body = link->collider->owner->state_;
                return body ? body->velocityBeforeStep : btVector3(0, 0, 0);
            };
            t.firstVelocity = velocityOf(swap ? m->getBody1() : m->getBody0());
            t.secondVelocity = velocityOf(swap ? m->getBody0() : m->getBody1());
            touches.push_back(std::move(t));
        }
    }
    // Brings the points of one pair together, even when they come from several manifolds, and
    // keeps Bullet's order within the pair. It also puts the keys in the ascending order that the
    // binary search on touching_ relies on at the next call.
    std::stable_sort(touches.begin(), touches.end(), [](const Touch& l, const Touch& r) {
        return l.low != r.low ? l.low < r.low : l.high < r.high;
    });
    auto& now = touchingNext_;
    now.clear();
    std::vector<PendingContact> pending;
    // Each round handles one run of equal keys: for (1,4), (1,4), (2,3) the first round covers
    // entries 0 and 1, the second entry 2.
    for (std::size_t i = 0; i < touches.size();) {
        std::size_t end = i + 1;
        while (end < touches.size() && touches[end].low == touches[i].low &&
               touches[end].high == touches[i].high)
            ++end;
        const Touch& t = touches[i];
        std::pair key(t.low, t.high);
        // Recorded even if the pair is not reported below. A pair already touching therefore stays
        // silent when, say, one of its bodies stops being kinematic later.
        now.push_back(key);
        if (!std::binary_search(touching_.begin(), touching_.end(), key)) {
            Rigidbody* ra = t.first->attachedRigidbody();
            Rigidbody* rb = t.second->attachedRigidbody();
            bool trigger = t.first->isTrigger() || t.second->isTrigger();
            // A trigger needs a body on at least one side, kinematic or not. A solid contact needs
            // at least one body that is not kinematic, so two kinematic bodies, or a kinematic one
            // against static ground, report nothing.
            bool report = trigger ? (ra || rb) : ((ra && !ra->isKinematic()) || (rb && !rb->isKinematic()));
            if (report) {
                PendingContact c;
                c.first = t.first;
                c.second = t.second;
                c.trigger = trigger;
                for (std::size_t k = i; k < end; ++k)
                    c.points.push_back(touches[k].point);
                // The velocities come from the pair's first point only.
                c.firstVelocity = FromBt(t.firstVelocity);
                c.secondVelocity = FromBt(t.secondVelocity);
                pending.push_back(std::move(c));
            }
        }
        i = end;
    }
    // Done before the callbacks, so touching_ already describes this step while they run. The old
    // list becomes the buffer for the next call.
    std::swap(touching_, now);
    // Delivery may change or destroy anything; the list holds only weak references.
    TimeSpent game(times, times.callbacks);
    for (const PendingContact& c : pending) {
        DeliverSide(c, true);
        DeliverSide(c, false);
    }
}

std::vector<Collider*> BulletWorld::OverlapSphere(Vector3 centre, float radius) {
    TimeSpent all(times, times.total);
    ApplyStructure();
    ReadTransforms();
    std::vector<Collider*> found;
    // Refuses a negative or NaN radius. Zero passes and is raised to 1e-4 below, which makes it
    // nearly a point test.
    if (!(radius >= 0)) return found;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        const BulletWorld* self;
        std::vector<Collider*>* out;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int indexA,
                                 const btCollisionObjectWrapper* b, int, int indexB) override {
            // Bullet may pass the probe as either object. It is recognised by its missing user
            // pointer, so the probe must not be given one.
            bool probeIsA = a->getCollisionObject()->getUserPointer() == nullptr;
            const btCollisionObjectWrapper* other = probeIsA ? b : a;
            int index = probeIsA ? indexB : indexA;
            // A compound child reports its own wrapper; its index is the child's.
            if (p.getDistance() <= 0)
                if (Collider* c = self->ColliderOf(other->getCollisionObject(), index)) out->push_back(c);
            return 0;
        }
    } callback;
    callback.self = this;
    callback.out = &found;
    // All bits set, so the group and mask test does not single out any kind of collider; triggers
    // can be found too.
    callback.m_collisionFilterGroup = -1;
    callback.m_collisionFilterMask = -1;
    {
        TimeSpent bullet(times, times.insideEngine);
        world_->contactTest(&probe, callback);
    }
    // One collider can add several points. Sorting by id puts its copies side by side for
    // std::unique and gives the result a steady order.
    std::sort(found.begin(), found.end(),
              [](const Collider* l, const Collider* r) { return l->GetInstanceID() < r->GetInstanceID(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Finds the closest hit along the ray. `hit` is written only on success; each failing return
// leaves it as it was.
bool BulletWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    TimeSpent all(times, times.total);
    ApplyStructure();
    ReadTransforms();
    float length = glm::length(direction);
    // A direction too short to normalise, a NaN length, and a distance of zero or less count as a
    // miss.
    if (!(length > 1e-9f) || !(maxDistance > 0)) return false;
    Vector3 unit = direction / length;
    // Bullet needs a finite end point, so an infinite distance becomes 1e6.
    float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
    // Bullet's closest-hit callback keeps the object but not the compound child, which ColliderOf
    // needs.
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        int childIndex = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound Bullet passes the child's index in m_triangleIndex. It is overwritten
            // with each closer hit, so the last value belongs to the hit that is kept.
            childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    } callback(from, to);
    callback.m_collisionFilterGroup = -1;
    callback.m_collisionFilterMask = -1;
    {
        TimeSpent bullet(times, times.insideEngine);
        world_->rayTest(from, to, callback);
    }
    if (!callback.hasHit()) return false;
    Collider* collider = ColliderOf(callback.m_collisionObject, callback.childIndex);
    if (!collider) return false;
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = FromBt(callback.m_hitNormalWorld.normalized());
    // The fraction runs from 0 to 1 along the ray: 0.25 with a reach of 40 gives a distance of 10.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.collider = collider;
    hit.rigidbody = collider->attachedRigidbody();
    return true;
}

}  // namespace engine::bullet
