/*
 * Keeps a Bullet simulation in step with the engine's Rigidbody, Collider and CharacterJoint
 * components. Registering a component creates its state record and raises dirty flags but puts
 * nothing into Bullet's world yet. ApplyStructure later finds the body that owns each collider and
 * rebuilds what changed, first colliders, then bodies, then joints, because each stage reads the
 * results of the one before. Step applies pending structure, reads transforms, refreshes carriers,
 * advances Bullet once, and then writes transforms and handles contacts. Components hold raw
 * pointers to their state records, which this class owns, so removal has to clear them.
 */
#include "platform/physics/bullet/BulletWorld.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletShapes.h"

namespace engine::bullet {
namespace {

// Binary-searches for the first entry whose id is not less than the new one and inserts there. The
// list stays sorted, so loops over it run in id order whatever order the components were
// registered in; the search relies on that same order.
template <class T>
void InsertById(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item, std::uint64_t id,
                std::uint64_t (*idOf)(const T&)) {
    auto at = std::lower_bound(list.begin(), list.end(), id,
                               [&](const std::unique_ptr<T>& e, std::uint64_t v) { return idOf(*e) < v; });
    list.insert(at, std::move(item));
}

std::uint64_t BodyId(const BodyState& b) {
    return b.rigidbody->GetInstanceID();
}
std::uint64_t ColliderId(const ColliderState& c) {
    return c.collider->GetInstanceID();
}
std::uint64_t JointId(const JointState& j) {
    return j.joint->GetInstanceID();
}

// True when the offset is shorter than 1e-6 and the rotation is negligible. The quaternion's w is
// compared by magnitude because q and -q are the same rotation, so w = -1 counts as identity too.
bool NearIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().w()) - 1) < 1e-7f;
}

}  // namespace

// The table is symmetric: if one kind lists another, the other lists it back, and an edit must
// keep that since Bullet tests both directions. Kinematic and static objects skip themselves and
// each other, and static triggers skip static colliders. An unknown kind gets 0 and meets nothing.
int MaskFor(int group) {
    switch (group) {
        case kDynamic:
            return kDynamic | kKinematic | kStatic | kBodyTrigger | kStaticTrigger;
        case kKinematic:
            return kDynamic | kBodyTrigger | kStaticTrigger;
        case kStatic:
            return kDynamic | kBodyTrigger;
        case kBodyTrigger:
            return kDynamic | kKinematic | kStatic | kBodyTrigger | kStaticTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic | kBodyTrigger;
        default:
            return 0;
    }
}

namespace {

// Must match the lowest bit and the number of values in the Group enum, since the loops below turn
// kind bits into indices 0 to 4 with these.
constexpr int kFirstKindBit = 6;
constexpr int kKindCount = 5;
static_assert(kKindCount * Rigidbody::kCollisionGroupCount <= 31, "filter words are positive ints");

// Turns a kind bit into its position, for example kStatic = 1 << 8 gives 2. Anything that is not
// exactly one kind bit, such as 0, runs off the end and returns kKindCount.
int KindIndex(int kind) {
    int index = 0;
    while (index < kKindCount && kind != (1 << (kFirstKindBit + index)))
        ++index;
    return index;
}

}  // namespace

// Each kind takes a run of kCollisionGroupCount bits, so kStatic (index 2) in user group 1 gets
// bit 2 * kCollisionGroupCount + 1. An unknown kind or a group out of range yields 0, which no
// mask can match.
int FilterGroup(int kind, int group) {
    int index = KindIndex(kind);
    if (index == kKindCount || group < 0 || group >= Rigidbody::kCollisionGroupCount) return 0;
    return 1 << (index * Rigidbody::kCollisionGroupCount + group);
}

// Sets one bit for each pairing of a kind that MaskFor allows with a user group in `groups`. For
// kStatic and groups 0b11 the allowed kinds have indices 0 and 3, so bits 0 and 1 of those two
// runs are set. Bits in `groups` beyond the group count are ignored.
int FilterMask(int kind, std::uint32_t groups) {
    int kinds = MaskFor(kind);
    int mask = 0;
    for (int k = 0; k < kKindCount; ++k) {
        if (!(kinds & (1 << (kFirstKindBit + k)))) continue;
        for (int g = 0; g < Rigidbody::kCollisionGroupCount; ++g)
            if (groups & (1u << g)) mask |= 1 << (k * Rigidbody::kCollisionGroupCount + g);
    }
    return mask;
}

// Each Bullet part keeps raw pointers to the ones built before it, so the members must stay
// declared in this order; they are destroyed in reverse, the world first.
BulletWorld::BulletWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<LazyDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<LazyDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                 configuration_.get())) {
    world_->setGravity(ToBt(gravity_));
}

// The state lists are declared after world_ and so are destroyed before it; everything must leave
// the world here or it would hold freed objects. Joints go first because their constraints refer
// to bodies. Clearing the back pointers detaches components that outlive this world.
BulletWorld::~BulletWorld() {
    for (auto& j : joints_) {
        DropJoint(*j);
        j->joint->state_ = nullptr;
        j->joint->world_ = nullptr;
    }
    for (auto& c : colliders_) {
        DropObject(*c);
        c->collider->state_ = nullptr;
        c->collider->world_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->rigidbody->state_ = nullptr;
        b->rigidbody->world_ = nullptr;
    }
}

// --- registration ---------------------------------------------------------------------------------

void BulletWorld::Add(Rigidbody& rigidbody) {
    auto state = std::make_unique<BodyState>();
    state->rigidbody = &rigidbody;
    // There is no motion state, so Bullet moves no transform by itself. The empty shape is a
    // placeholder until RebuildBody has gathered the colliders.
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass(), nullptr, &state->empty);
    state->body = std::make_unique<btRigidBody>(info);
    state->link.body = state.get();
    state->body->setUserPointer(&state->link);
    // Remove stores the velocities back into the component, so a body that is removed and added
    // again carries on with its motion.
    state->body->setLinearVelocity(ToBt(rigidbody.velocity_));
    state->body->setAngularVelocity(ToBt(rigidbody.angularVelocity_));
    WorldPose pose = PoseOf(rigidbody.transform());
    state->body->setWorldTransform(ToBt(WorldPose{pose.position, pose.rotation}));
    rigidbody.state_ = state.get();
    // With several bodies on one object, the latest one added takes the entry; Remove hands it to
    // a remaining one.
    bodyByObject_[&rigidbody.gameObject()] = state.get();
    InsertById(bodies_, std::move(state), rigidbody.GetInstanceID(), &BodyId);
    structureDirty_ = writeOrderDirty_ = true;
}

void BulletWorld::Remove(Rigidbody& rigidbody) {
    BodyState* state = rigidbody.state_;
    if (!state) return;
    // Constraints hold references to the body, so they go while it still exists.
    DropJointsOf(*state);
    for (auto& b : bodies_) {
        // Bullet's ignore list stores bare object pointers. Bodies carried by this one must take
        // it off their lists before it is freed.
        if (b->carrier == state) {
            b->body->setIgnoreCollisionCheck(state->body.get(), false);
            b->carrier = nullptr;
        }
    }
    if (state->carrier) state->body->setIgnoreCollisionCheck(state->carrier->body.get(), false);
    for (auto& c : colliders_) {
        if (c->owner != &rigidbody) continue;
        DropObject(*c);
        // Without an owner and with a dirty shape, the collider is picked up by the next
        // ApplyStructure, which attaches it to another body further up or makes it static.
        c->owner = nullptr;
        c->shapeDirty = true;
    }
    rigidbody.velocity_ = FromBt(state->body->getLinearVelocity());
    rigidbody.angularVelocity_ = FromBt(state->body->getAngularVelocity());
    if (state->inWorld) {
        // Must precede the removal, because the contact manifolds it searches disappear with the
        // body.
        WakeTouching(state->body.get());
        world_->removeRigidBody(state->body.get());
    }
    // The entry may already belong to another body on the same object, so it is erased only if it
    // is this one.
    auto found = bodyByObject_.find(&rigidbody.gameObject());
    if (found != bodyByObject_.end() && found->second == state) bodyByObject_.erase(found);
    // Another enabled body on the same object takes its place.
    for (auto& b : bodies_)
        if (b.get() != state && &b->rigidbody->gameObject() == &rigidbody.gameObject())
            bodyByObject_[&rigidbody.gameObject()] = b.get();
    std::erase_if(bodies_, [&](const auto& b) { return b.get() == state; });
    std::erase(writeOrder_, state);
    rigidbody.state_ = nullptr;
    structureDirty_ = writeOrderDirty_ = true;
}

// The owner is not looked up here. A new state starts with shapeDirty set, so ApplyStructure
// handles it even when it turns out to have no owner.
void BulletWorld::Add(Collider& collider) {
    auto state = std::make_unique<ColliderState>();
    state->collider = &collider;
    state->link.collider = state.get();
    collider.state_ = state.get();
    InsertById(colliders_, std::move(state), collider.GetInstanceID(), &ColliderId);
    structureDirty_ = true;
}

void BulletWorld::Remove(Collider& collider) {
    ColliderState* state = collider.state_;
    if (!state) return;
    DropObject(*state);
    if (state->owner && state->owner->state_) {
        BodyState& body = *state->owner->state_;
        // The slot is set to null rather than erased, because positions in parts match the child
        // indices of the compound shape, which stays in use until the rebuild.
        std::replace(body.parts.begin(), body.parts.end(), &collider, static_cast<Collider*>(nullptr));
        std::erase(body.riders, state);
        MarkBodyDirty(body);
    }
    std::erase_if(colliders_, [&](const auto& c) { return c.get() == state; });
    collider.state_ = nullptr;
    structureDirty_ = true;
}

void BulletWorld::Add(CharacterJoint& joint) {
    auto state = std::make_unique<JointState>();
    state->joint = &joint;
    joint.state_ = state.get();
    InsertById(joints_, std::move(state), joint.GetInstanceID(), &JointId);
    structureDirty_ = true;
}

void BulletWorld::Remove(CharacterJoint& joint) {
    JointState* state = joint.state_;
    if (!state) return;
    DropJoint(*state);
    std::erase_if(joints_, [&](const auto& j) { return j.get() == state; });
    joint.state_ = nullptr;
}

// Both flags are needed: ApplyStructure returns early unless structureDirty_ is set, and then
// rebuilds just the bodies marked dirty.
void BulletWorld::MarkBodyDirty(BodyState& body) {
    body.dirty = true;
    structureDirty_ = true;
}

// --- structure --------------------------------------------------------------------------------------

Rigidbody* BulletWorld::FindOwner(const Collider& collider, std::vector<std::uint64_t>& chain) const {
    chain.clear();
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        chain.push_back(t->GetInstanceID());
        auto found = bodyByObject_.find(&t->gameObject());
        if (found != bodyByObject_.end()) return found->second->rigidbody;
    }
    return nullptr;
}

// Compares each collider's current ancestors with the ids stored at the last build. One mismatch
// is enough to stop, as ApplyStructure then searches the owners of all colliders again.
void BulletWorld::CheckHierarchy() {
    for (auto& c : colliders_) {
        const Transform* t = &c->collider->transform();
        for (std::uint64_t id : c->chain) {
            if (!t || t->GetInstanceID() != id) {
                structureDirty_ = true;
                return;
            }
            t = t->parent();
        }
        // A collider without a body walks to the root: a new parent above it must be seen too.
        if (!c->owner && t) {
            structureDirty_ = true;
            return;
        }
    }
}

void BulletWorld::ApplyStructure() {
    // Chains change only when something is re-parented (or unparented as it is destroyed).
    if (Transform::hierarchyChanges() != checkedHierarchy_) {
        CheckHierarchy();
        checkedHierarchy_ = Transform::hierarchyChanges();
    }
    if (!structureDirty_) return;
    structureDirty_ = false;
    std::vector<std::uint64_t> chain;
    for (auto& c : colliders_) {
        Rigidbody* owner = FindOwner(*c->collider, chain);
        c->chain = chain;
        // An unchanged collider costs no more than the walk; its object and shape stay as they
        // are.
        if (owner == c->owner && !c->shapeDirty) continue;
        // Both the body that loses the collider and the one that gains it need a new shape and
        // mass centre.
        if (c->owner && c->owner->state_) MarkBodyDirty(*c->owner->state_);
        if (owner) MarkBodyDirty(*owner->state_);
        DropObject(*c);
        c->owner = owner;
        if (!owner) RebuildStatic(*c);
        c->shapeDirty = false;
    }
    // MarkBodyDirty raised the flag again inside the loop. Those bodies are rebuilt right below,
    // so it is cleared a second time.
    structureDirty_ = false;
    // Waits until the loop above has settled every owner, since RebuildBody collects its colliders
    // by owner.
    for (auto& b : bodies_)
        if (b->dirty) RebuildBody(*b);
    carriersDirty_ = true;
    for (auto& j : joints_) {
        BodyState* a = nullptr;
        if (auto found = bodyByObject_.find(&j->joint->gameObject()); found != bodyByObject_.end())
            a = found->second;
        Rigidbody* connected = j->joint->connectedBody_.get();
        BodyState* b = connected ? connected->state_ : nullptr;
        // RebuildBody raises the generation, so a body rebuilt in place counts as changed although
        // its pointer is the same. A new joint starts at generation -1, which matches no body.
        bool changed = a != j->a || b != j->b || (a && a->generation != j->generationA) ||
                       (b && b->generation != j->generationB);
        if (changed || j->dirty) RebuildJoint(*j);
    }
}

void BulletWorld::WakeTouching(const btCollisionObject* object) {
    // Bodies resting on something that goes away must notice; Bullet leaves them asleep. Only bodies
    // of ours are touched: during a teardown a manifold may still name a body that is already gone.
    std::unordered_set<const btCollisionObject*> live;
    for (auto& b : bodies_)
        if (b->inWorld) live.insert(b->body.get());
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == object   ? m->getBody1()
                                         : m->getBody1() == object ? m->getBody0()
                                                                   : nullptr;
        // The lookup in live comes before the call on other, so a pointer to a freed body is
        // compared but never dereferenced.
        if (other && live.count(other) && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void BulletWorld::UpdateCarriers() {
    carriersDirty_ = false;
    for (auto& b : bodies_) {
        BodyState* carrier = nullptr;
        // Starts at the parent, so a body is not its own carrier, and stops at the nearest one. In
        // a chain A > B > C, C ignores B but can still collide with A.
        for (const Transform* t = b->rigidbody->transform().parent(); t && !carrier; t = t->parent())
            if (auto found = bodyByObject_.find(&t->gameObject()); found != bodyByObject_.end())
                carrier = found->second;
        if (carrier == b->carrier) continue;
        if (b->carrier) b->body->setIgnoreCollisionCheck(b->carrier->body.get(), false);
        if (carrier) b->body->setIgnoreCollisionCheck(carrier->body.get(), true);
        b->carrier = carrier;
        // The pair may already be in contact; drop it so that it does not keep pushing.
        if (b->inWorld && b->body->getBroadphaseHandle())
            world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                b->body->getBroadphaseHandle(), dispatcher_.get());
    }
}

// Wakes the neighbours while the manifolds still exist, then takes the object out of the world,
// and frees the shape last because the object points to it. Solid colliders of a body have
// neither, as their shapes belong to the BodyState.
void BulletWorld::DropObject(ColliderState& c) {
    if (c.object) {
        WakeTouching(c.object.get());
        world_->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    c.shape.reset();
}

void BulletWorld::RebuildStatic(ColliderState& c) {
    DropObject(c);
    c.placedStamp = 0;
    WorldPose pose = PoseOf(c.collider->transform());
    c.shape = BuildShape(*c.collider, pose.scale);
    // A collider for which no shape can be built stays out of the world until it is marked dirty
    // again.
    if (!c.shape) return;
    c.builtScale = pose.scale;
    c.lastPose = pose;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape->shape.get());
    // A new shape may sit where the old one was: what the step remembered was of the old.
    c.link.memo = {};
    // A btTransform carries no scale; the scale has already gone into the shape.
    c.object->setWorldTransform(ToBt(pose) * c.shape->offset);
    c.object->setUserPointer(&c.link);
    int group = kStatic;
    if (c.collider->isTrigger()) {
        c.object->setCollisionFlags(c.object->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        group = kStaticTrigger;
    }
    c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // Static objects count as user group 0 and accept every group, so a body whose collision mask
    // leaves out group 0 passes through them.
    world_->addCollisionObject(c.object.get(), FilterGroup(group, 0),
                               FilterMask(group, Rigidbody::kAllCollisionGroups));
}

void BulletWorld::RebuildBody(BodyState& b) {
    b.dirty = false;
    b.readStamp = 0;
    Rigidbody& rb = *b.rigidbody;
    // The body leaves the world before its shapes are freed, which also discards contacts computed
    // against the old shape. Reinsert puts it back further down.
    if (b.inWorld) {
        WakeTouching(b.body.get());
        world_->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    for (ColliderState* rider : b.riders)
        DropObject(*rider);
    b.riders.clear();
    b.parts.clear();
    b.shapes.clear();
    b.compound.reset();

    // Where the body's object stands: Bullet's view for a dynamic body, the transform otherwise.
    WorldPose objectPose = PoseOf(rb.transform());
    b.builtScale = objectPose.scale;
    std::vector<ColliderState*> solids, triggers;
    for (auto& c : colliders_) {
        if (c->owner != &rb) continue;
        (c->collider->isTrigger() ? triggers : solids).push_back(c.get());
    }
    // Solid colliders, if present, form the body's shape and the triggers ride along as separate
    // objects. With triggers alone, the body itself becomes the trigger.
    b.triggerOnly = solids.empty() && !triggers.empty();
    const auto& used = solids.empty() ? triggers : solids;
    std::vector<btTransform> locals;
    btVector3 weighted(0, 0, 0);
    float volume = 0;
    b.hasChildParts = false;
    for (ColliderState* c : used) {
        WorldPose pose = PoseOf(c->collider->transform());
        auto holder = BuildShape(*c->collider, pose.scale);
        if (!holder) continue;
        if (&c->collider->transform() != &rb.transform()) b.hasChildParts = true;
        btTransform local = Relative(objectPose, pose) * holder->offset;
        // Sums the origins weighted by volume, as for one density throughout. Volume 1 at x = 0
        // and volume 3 at x = 4 give 12 / 4 = 3 as the centre.
        weighted += local.getOrigin() * holder->volume;
        volume += holder->volume;
        locals.push_back(local);
        b.parts.push_back(c->collider);
        b.shapes.push_back(std::move(holder));
    }
    // A centre set on the component is kept. With no volume to weigh, the centre falls back to the
    // object's origin.
    if (!rb.centerOfMassSet_) rb.centerOfMass_ = volume > 0 ? FromBt(weighted / volume) : Vector3(0);
    b.comFrame = btTransform(ToBt(rb.inertiaRotation_), ToBt(rb.centerOfMass_));
    b.comFrameInverse = b.comFrame.inverse();
    btCollisionShape* shape = &b.empty;
    // Bullet puts a body's origin at its centre of mass, so each shape must be shifted by the
    // inverse of comFrame: with the centre at x = 3, a shape at x = 4 becomes a child at x = 1. A
    // single shape that already sits there needs no compound.
    if (b.shapes.size() == 1 && NearIdentity(b.comFrame.inverse() * locals[0])) {
        shape = b.shapes[0]->shape.get();
    } else if (!b.shapes.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
        for (std::size_t i = 0; i < b.shapes.size(); ++i)
            b.compound->addChildShape(b.comFrame.inverse() * locals[i], b.shapes[i]->shape.get());
        shape = b.compound.get();
    }
    b.body->setCollisionShape(shape);
    b.link.memo = {};
    // The body may have been trigger-only before, so the flag is cleared before it is decided
    // anew.
    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (b.triggerOnly) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);

    btTransform placed = ToBt(WorldPose{objectPose.position, objectPose.rotation, Vector3(1)}) * b.comFrame;
    b.body->setWorldTransform(placed);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms;
    // leaving the old one would look like a sudden jump.
    b.body->setInterpolationWorldTransform(placed);
    // Inertia and the sweep radius are computed from the shape, so this has to follow
    // setCollisionShape.
    ApplySettings(b);
    Reinsert(b);

    if (!solids.empty()) {
        for (ColliderState* c : triggers) {
            WorldPose pose = PoseOf(c->collider->transform());
            c->shape = BuildShape(*c->collider, pose.scale);
            if (!c->shape) continue;
            c->builtScale = pose.scale;
            // Relative to the object's frame and not to the centre of mass, which is why the
            // placement below leaves out comFrame.
            c->local = Relative(objectPose, pose) * c->shape->offset;
            c->object = std::make_unique<btCollisionObject>();
            c->object->setCollisionShape(c->shape->shape.get());
            c->link.memo = {};
            c->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                         btCollisionObject::CF_KINEMATIC_OBJECT);
            c->object->setActivationState(DISABLE_DEACTIVATION);
            c->object->setWorldTransform(ToBt(WorldPose{objectPose.position, objectPose.rotation}) *
                                         c->local);
            c->object->setUserPointer(&c->link);
            // The trigger overlaps its own body all the time and must not report it.
            c->object->setIgnoreCollisionCheck(b.body.get(), true);
            world_->addCollisionObject(c->object.get(), FilterGroup(kBodyTrigger, rb.collisionGroup_),
                                       FilterMask(kBodyTrigger, rb.collisionMask_));
            b.riders.push_back(c);
            if (&c->collider->transform() != &rb.transform()) b.hasChildParts = true;
        }
    }
    b.writtenParent = rb.transform().parent();
    b.writtenPosition = rb.transform().localPosition();
    b.writtenRotation = rb.transform().localRotation();
    // Tells the joint loop in ApplyStructure that constraints built on the old frame are out of
    // date.
    ++b.generation;
    writeOrderDirty_ = true;
}

void BulletWorld::ApplySettings(BodyState& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // Without this flag Bullet would overwrite the gravity set below whenever the body is added or
    // the world's gravity changes, and useGravity_ would have no effect.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    int flags = body.getCollisionFlags();
    if (rb.isKinematic_) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Zero mass makes forces and contacts unable to move the body; it follows its transform
        // alone.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        // An empty shape has no inertia to compute. The zero vector then makes Bullet store a zero
        // inverse inertia, so torques do not turn the body.
        if (body.getCollisionShape() != &b.empty)
            body.getCollisionShape()->calculateLocalInertia(rb.mass_, inertia);
        body.setMassProps(rb.mass_, inertia);
        // setActivationState cannot leave DISABLE_DEACTIVATION, so a body that was kinematic has
        // to be forced out of it before it can sleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.updateInertiaTensor();
    body.setGravity(rb.useGravity_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    // Bullet multiplies velocity by (1 - damping)^dt, so this conversion gives exp(-drag * dt).
    // Drag 1 becomes damping 0.632, and half a second leaves about 61% of the speed. The clamp
    // turns negative drag into none.
    body.setDamping(std::clamp(1 - std::exp(-rb.drag_), 0.0f, 1.0f),
                    std::clamp(1 - std::exp(-rb.angularDrag_), 0.0f, 1.0f));
    // Returns the factor for an axis: 0 when it is frozen, 1 when it is free.
    auto locked = [&](RigidbodyConstraints axis) { return HasAny(rb.constraints_, axis) ? 0.0f : 1.0f; };
    btVector3 linear(locked(RigidbodyConstraints::FreezePositionX),
                     locked(RigidbodyConstraints::FreezePositionY),
                     locked(RigidbodyConstraints::FreezePositionZ));
    btVector3 angular(locked(RigidbodyConstraints::FreezeRotationX),
                      locked(RigidbodyConstraints::FreezeRotationY),
                      locked(RigidbodyConstraints::FreezeRotationZ));
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // The factors act on later forces and impulses, so motion already present along a frozen axis
    // is removed here.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    if (rb.sleepThreshold_ > 0) {
        body.setSleepingThresholds(rb.sleepThreshold_, rb.sleepThreshold_);
        if (!rb.isKinematic_ && body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    } else {
        // A threshold of zero or less means the body never falls asleep.
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    if (rb.detection_ == CollisionDetectionMode::Continuous && body.getCollisionShape() != &b.empty) {
        // Bullet sweeps a body only when it moves further than the threshold in one step. With a
        // thinnest half extent of 0.5, moves beyond 0.5 are swept with a sphere of radius 0.4,
        // which fits inside the shape. Zero in the other branch turns sweeping off.
        float thinnest = ThinnestHalfExtent(*body.getCollisionShape());
        body.setCcdMotionThreshold(thinnest);
        body.setCcdSweptSphereRadius(thinnest * 0.8f);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
}

void BulletWorld::Reinsert(BodyState& b) {
    if (b.inWorld) world_->removeRigidBody(b.body.get());
    // Bullet takes the filter words when a body is added, so a change of kind needs a removal and
    // a new entry. An empty shape gets kind 0 and with it zero filter words: it is simulated but
    // meets nothing. Trigger-only takes precedence over kinematic.
    int group = b.body->getCollisionShape() == &b.empty ? 0
                : b.triggerOnly                         ? kBodyTrigger
                : b.rigidbody->isKinematic_             ? kKinematic
                                                        : kDynamic;
    world_->addRigidBody(b.body.get(), FilterGroup(group, b.rigidbody->collisionGroup_),
                         FilterMask(group, b.rigidbody->collisionMask_));
    b.inWorld = true;
}

void BulletWorld::SetGravity(Vector3 gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (auto& b : bodies_) {
        // The bodies opt out of world gravity, so each needs the new value itself. Waking them
        // matters because a sleeping body would hang where it is.
        b->body->setGravity(b->rigidbody->useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
        if (!b->rigidbody->isKinematic_) b->body->activate(true);
    }
}

void BulletWorld::Step(float seconds) {
    if (seconds <= 0) return;
    TimeSpent all(times, times.total);
    // Comes before the transforms are read, so that they are matched against bodies in their
    // present form. It also raises carriersDirty_, which the next lines act on.
    ApplyStructure();
    ReadTransforms();
    if (carriersDirty_) UpdateCarriers();
    // Keeps the velocities from before the solver changes them, since after the step Bullet holds
    // only the results of the collisions.
    for (auto& b : bodies_)
        b->velocityBeforeStep = b->body->getLinearVelocity();
    {
        TimeSpent bullet(times, times.insideEngine);
        // One internal step of exactly `seconds`: no accumulator of Bullet's own, so runs repeat bit for bit.
        world_->stepSimulation(seconds, 0, seconds);
    }
    ++steps_;
    WriteTransforms();
    GatherAndDeliverContacts();
}

}  // namespace engine::bullet
