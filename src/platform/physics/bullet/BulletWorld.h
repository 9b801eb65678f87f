#pragma once

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/LazyWorld.h"

class btGeneric6DofSpring2Constraint;

namespace engine {
class CharacterJoint;
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace engine::bullet {

struct BodyState;
struct ColliderState;

/// What a Bullet collision object stands for; its user pointer.
struct ObjectLink {
    BodyState* body = nullptr;          ///< set for a rigid body's own object
    ColliderState* collider = nullptr;  ///< set for a static collider or a trigger riding on a body
    ObjectMemo memo;
};

/// A Bullet shape and the data it reads (heightfields keep a pointer to their samples).
struct ShapeHolder {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> heights;
    btTransform offset = btTransform::getIdentity();  ///< shape origin relative to the collider frame
    float volume = 0;
};

/// Kinds of objects, and which kinds may meet at all (MaskFor).
enum Group : int {
    kDynamic = 1 << 6,
    kKinematic = 1 << 7,
    kStatic = 1 << 8,
    kBodyTrigger = 1 << 9,
    kStaticTrigger = 1 << 10,
};
int MaskFor(int group);
/// Bullet's filter words for an object of `kind` in the user collision group `group` that meets the
/// user groups in `groups`. One bit per (kind, user group) pair, so that Bullet's single test
/// (groupA & maskB) && (groupB & maskA) demands both that the kinds may meet and that the user groups
/// accept each other, in every query Bullet makes (contacts, continuous sweeps, rays).
int FilterGroup(int kind, int group);
int FilterMask(int kind, std::uint32_t groups);

struct ColliderState {
    Collider* collider = nullptr;
    Rigidbody* owner = nullptr;
    /// Instance ids of the transforms from the collider up to its owner's (or the root).
    std::vector<std::uint64_t> chain;
    bool shapeDirty = true;
    /// Own object: a static collider, or a trigger riding on a body that also has solid colliders.
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<ShapeHolder> shape;
    btTransform local = btTransform::getIdentity();  ///< riding trigger: relative to the body's object
    Vector3 builtScale{1};
    WorldPose lastPose;
    /// The transform's world stamp when the object was last placed from it (0: place it anew).
    std::uint64_t placedStamp = 0;
    ObjectLink link;
};

struct BodyState {
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btRigidBody> body;
    btEmptyShape empty;
    std::vector<std::unique_ptr<ShapeHolder>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    /// Collider of each compound child (or of the single shape); null once that collider left.
    std::vector<Collider*> parts;
    std::vector<ColliderState*> riders;
    btTransform comFrame = btTransform::getIdentity();  ///< body frame relative to the object frame
    btTransform comFrameInverse = btTransform::getIdentity();
    bool dirty = true;
    bool inWorld = false;
    bool triggerOnly = false;
    bool hasChildParts = false;
    int generation = 0;
    int depth = 0;
    BodyState* carrier = nullptr;  ///< nearest body above this one, which it never collides with
    Vector3 builtScale{1};
    const Transform* writtenParent = nullptr;
    Vector3 writtenPosition{0};
    Quaternion writtenRotation{1, 0, 0, 0};
    /// The transform's world stamp when the body was last compared with it (0: compare anew).
    std::uint64_t readStamp = 0;
    btVector3 velocityBeforeStep{0, 0, 0};
    ObjectLink link;
};

struct JointState {
    CharacterJoint* joint = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    int generationA = -1;
    int generationB = -1;
    bool dirty = true;
    bool frameCaptured = false;
    btTransform frameOnB = btTransform::getIdentity();  ///< on B's object (or the world when no B)
};

/// Adds the seconds of its own life to `into` when `times` is measuring.
class TimeSpent {
public:
    TimeSpent(const PhysicsTimes& times, double& into)
        : into_(times.measuring ? &into : nullptr),
          start_(into_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point()) {}
    ~TimeSpent() {
        if (into_) *into_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    TimeSpent(const TimeSpent&) = delete;
    TimeSpent& operator=(const TimeSpent&) = delete;

private:
    double* into_;
    std::chrono::steady_clock::time_point start_;
};

/// The Bullet side of a PhysicsWorld: owns every Bullet object and keeps them in step with the
/// components. Structure changes (bodies, colliders, parents, shapes) are gathered and applied before
/// the next step or query, so nothing Bullet holds ever points at a freed component.
class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void Add(Rigidbody& rigidbody);
    void Remove(Rigidbody& rigidbody);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(CharacterJoint& joint);
    void Remove(CharacterJoint& joint);
    void MarkStructureDirty() { structureDirty_ = true; }
    /// Applies pending structure changes now, so that a body reads its real placement and centre.
    void EnsureBuilt() {
        if (structureDirty_) ApplyStructure();
    }
    void MarkBodyDirty(BodyState& body);
    void MarkJointDirty(JointState& joint) { joint.dirty = true; }

    void Step(float seconds);
    long long stepCount() const { return steps_; }

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity);
    std::vector<Collider*> OverlapSphere(Vector3 centre, float radius);
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance);

    /// Applies the component's mass, damping, gravity, axis locks and detection mode to Bullet.
    void ApplySettings(BodyState& body);
    /// Re-enters the body with the collision group of its current kind (after a kinematic change).
    void Reinsert(BodyState& body);
    /// Object placement of a body as Bullet holds it.
    btTransform ObjectTransform(const BodyState& body) const;
    void Teleport(BodyState& body, const btTransform& objectTransform, bool keepTransformInStep);
    btDiscreteDynamicsWorld& world() { return *world_; }
    const btDiscreteDynamicsWorld& world() const { return *world_; }
    PhysicsTimes times;

private:
    void ApplyStructure();
    void WakeTouching(const btCollisionObject* object);
    void CheckHierarchy();
    Rigidbody* FindOwner(const Collider& collider, std::vector<std::uint64_t>& chain) const;
    void RebuildBody(BodyState& body);
    void UpdateCarriers();
    void RebuildStatic(ColliderState& collider);
    void DropObject(ColliderState& collider);
    void RebuildJoint(JointState& joint);
    void DropJoint(JointState& joint);
    void DropJointsOf(BodyState& body);
    void ReadTransforms();
    void WriteTransforms();
    /// PoseOf, with the poses of parents kept while they do not move (ragdoll parts share theirs).
    WorldPose PoseOfCached(const Transform& t);
    void GatherAndDeliverContacts();
    Collider* ColliderOf(const btCollisionObject* object, int index) const;
    ColliderState* StateOf(const Collider& collider) const;

    struct KnownPose {
        const Transform* transform;
        std::uint64_t stamp;  // unique to one placement of one transform, even at a reused address
        WorldPose pose;
    };
    std::vector<KnownPose> parentPoses_;
    std::uint64_t checkedHierarchy_ = ~std::uint64_t(0);
    std::uint64_t writeOrderChecked_ = ~std::uint64_t(0);
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<LazyDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<LazyDynamicsWorld> world_;

    std::vector<std::unique_ptr<BodyState>> bodies_;         // by instance id
    std::vector<std::unique_ptr<ColliderState>> colliders_;  // by instance id
    std::vector<std::unique_ptr<JointState>> joints_;        // by instance id
    std::unordered_map<const GameObject*, BodyState*> bodyByObject_;
    std::vector<BodyState*> writeOrder_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touching_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touchingNext_;  // kept for its memory
    Vector3 gravity_{0, -9.81f, 0};
    bool structureDirty_ = true;
    bool writeOrderDirty_ = true;
    bool carriersDirty_ = true;
    long long steps_ = 0;
};

}  // namespace engine::bullet
