#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::bullet {

/// What the lazy world remembers of one collision object between steps (kept in its ObjectLink).
struct ObjectMemo {
    // The narrow phase's last look: the placement and shape it saw, and the pass they last changed in.
    btTransform seenTransform = btTransform::getIdentity();
    const btCollisionShape* seenShape = nullptr;
    int seenPass = -1;
    int movedPass = 0;
    // A kinematic body's last velocity estimate: its inputs (both placements `from`) and outputs.
    bool kinematicKnown = false;
    btScalar kinematicStep = 0;
    btTransform kinematicFrom = btTransform::getIdentity();
    btVector3 linear{0, 0, 0}, angular{0, 0, 0};
    // The box the broadphase was last given, and what it was made from.
    bool boxKnown = false;
    btTransform boxTransform = btTransform::getIdentity();
    const btCollisionShape* boxShape = nullptr;
    btScalar boxThreshold = 0;
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
};

/// Leaves out narrow-phase work whose answer is already known: a pair whose manifolds were empty
/// before and after its last test, neither side moved since, would come out empty again.
class LazyDispatcher final : public btCollisionDispatcher {
public:
    explicit LazyDispatcher(btCollisionConfiguration* configuration);
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    int pass_ = 0;
};

/// Bullet's world, without the work a step would redo on unchanged inputs: a resting kinematic body's
/// velocity estimate, and the box of a static or kinematic object that did not move. Everything is
/// still visited in Bullet's order, and what is kept is bit for bit what would have been recomputed.
class LazyDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;

protected:
    void saveKinematicState(btScalar timeStep) override;
};

}  // namespace engine::bullet
