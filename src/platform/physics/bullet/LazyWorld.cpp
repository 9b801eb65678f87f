#include "platform/physics/bullet/LazyWorld.h"

#include <bit>
#include <cstdint>

#include "platform/physics/bullet/BulletWorld.h"

namespace engine::bullet {
namespace {

// Placements compare by their twelve numbers: the fourth lane of each row is padding, left as
// whatever the arithmetic that made it put there.
bool SameBits(btScalar a, btScalar b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameBits(const btVector3& a, const btVector3& b) {
    return SameBits(a.x(), b.x()) && SameBits(a.y(), b.y()) && SameBits(a.z(), b.z());
}
bool SameBits(const btTransform& a, const btTransform& b) {
    return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis()[0], b.getBasis()[0]) &&
           SameBits(a.getBasis()[1], b.getBasis()[1]) && SameBits(a.getBasis()[2], b.getBasis()[2]);
}

ObjectMemo* MemoOf(const btCollisionObject* object) {
    auto* link = static_cast<ObjectLink*>(object->getUserPointer());
    return link ? &link->memo : nullptr;
}

// The pass in which the object's placement or shape last changed, as far as the narrow phase saw it;
// -1 for an object of no one's (a query's probe), which always counts as moved.
int MovedPass(const btCollisionObject* object, int pass) {
    ObjectMemo* memo = MemoOf(object);
    if (!memo) return -1;
    if (memo->seenPass != pass) {
        if (memo->seenPass < 0 || !SameBits(memo->seenTransform, object->getWorldTransform()) ||
            memo->seenShape != object->getCollisionShape()) {
            memo->seenTransform = object->getWorldTransform();
            memo->seenShape = object->getCollisionShape();
            memo->movedPass = pass;
        }
        memo->seenPass = pass;
    }
    return memo->movedPass;
}

bool AllEmpty(btCollisionAlgorithm* algorithm) {
    static thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return false;
    return true;
}

}  // namespace

LazyDispatcher::LazyDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    setNearCallback(&LazyDispatcher::NearCallback);
}

void LazyDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                               const btDispatcherInfo& info, btDispatcher* dispatcher) {
    ++pass_;
    btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
}

// A pair's spare word holds the pass of its last test that began and ended with no contact point
// (0: none such). The test is a function of the two placements and shapes and of the manifolds it
// starts from, so while neither side moves its answer stays "nothing". Compound shapes keep child
// tests of their own and are always tested.
void LazyDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
    auto& self = static_cast<LazyDispatcher&>(dispatcher);
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE || !dispatcher.needsCollision(a, b))
        return defaultNearCallback(pair, dispatcher, info);
    const int pass = self.pass_;
    const int movedA = MovedPass(a, pass), movedB = MovedPass(b, pass);
    const bool compound = a->getCollisionShape()->isCompound() || b->getCollisionShape()->isCompound();
    const int emptySince = pair.m_internalTmpValue;
    if (pair.m_algorithm && emptySince > 0 && !compound && movedA >= 0 && movedB >= 0 &&
        movedA <= emptySince && movedB <= emptySince) {
        return;
    }
    const bool startedEmpty = !pair.m_algorithm || AllEmpty(pair.m_algorithm);
    defaultNearCallback(pair, dispatcher, info);
    pair.m_internalTmpValue =
        startedEmpty && !compound && pair.m_algorithm && AllEmpty(pair.m_algorithm) ? pass : 0;
}

void LazyDynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Bullet's own loop, visiting the same bodies in the same order.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        ObjectMemo* memo = MemoOf(body);
        const btTransform& at = body->getWorldTransform();
        // The estimate reads the last placement and this one: both the same as last time, and the
        // velocities as it left them, it would write the same bits again.
        if (memo && !body->getMotionState() && memo->kinematicKnown && timeStep == memo->kinematicStep &&
            SameBits(at, memo->kinematicFrom) && SameBits(body->getInterpolationWorldTransform(), at) &&
            SameBits(body->getLinearVelocity(), memo->linear) &&
            SameBits(body->getAngularVelocity(), memo->angular) &&
            SameBits(body->getInterpolationLinearVelocity(), memo->linear) &&
            SameBits(body->getInterpolationAngularVelocity(), memo->angular))
            continue;
        const bool still = !body->getMotionState() && SameBits(body->getInterpolationWorldTransform(), at);
        body->saveKinematicState(timeStep);
        if (!memo) continue;
        memo->kinematicKnown = still;
        memo->kinematicStep = timeStep;
        memo->kinematicFrom = body->getWorldTransform();
        memo->linear = body->getLinearVelocity();
        memo->angular = body->getAngularVelocity();
    }
}

void LazyDynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
        ObjectMemo* memo = MemoOf(object);
        // A moving body's box also covers where it was; only objects placed from outside keep theirs.
        if (!memo || !object->isStaticOrKinematicObject()) {
            updateSingleAabb(object);
            continue;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        if (!memo->boxKnown || memo->boxShape != shape || memo->boxThreshold != gContactBreakingThreshold ||
            !SameBits(memo->boxTransform, object->getWorldTransform())) {
            btVector3 low, high;
            shape->getAabb(object->getWorldTransform(), low, high);
            btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                gContactBreakingThreshold);
            memo->boxMin = low - threshold;
            memo->boxMax = high + threshold;
            memo->boxTransform = object->getWorldTransform();
            memo->boxShape = shape;
            memo->boxThreshold = gContactBreakingThreshold;
            memo->boxKnown = true;
        }
        if (object->isStaticObject() || (memo->boxMax - memo->boxMin).length2() < btScalar(1e12))
            m_broadphasePairCache->setAabb(object->getBroadphaseHandle(), memo->boxMin, memo->boxMax,
                                           m_dispatcher1);
        else
            updateSingleAabb(object);
    }
}

}  // namespace engine::bullet
