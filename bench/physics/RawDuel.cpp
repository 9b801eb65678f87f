/*
 * Builds the duel_layout world directly in Bullet, spelling out collision filters, margins,
 * damping, joint frames and the carrying of stuck arrows. The constructor adds the ground, then
 * each body through AddBody(), and files the bodies in the lists that Step() walks: carried_ for
 * kinematic arrows placed before the solver runs, dynamic_ for bodies whose poses are copied out
 * after it. Bullet keeps raw pointers to shapes, bodies and joints, so this class owns them and
 * the destructor detaches them before they are freed.
 */
#include "RawDuel.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "DuelLayout.h"

using namespace duel_layout;

namespace {

// The same collision groups our world uses.
constexpr int kDynamic = 1 << 6, kKinematic = 1 << 7, kStatic = 1 << 8;
constexpr int kTriggers = (1 << 9) | (1 << 10);

constexpr float kRad = 3.14159265358979f / 180.0f;

// Half the shortest side of the shape's bounding box, at least 1e-3 so that the CCD settings
// derived from it stay above zero. An arrow of 0.05 x 0.05 x 0.6 gives 0.025.
float Thinnest(const btCollisionShape& shape) {
    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    btVector3 half = (high - low) * 0.5f;
    return std::max(1e-3f, static_cast<float>(half[half.minAxis()]));
}

// Scales the collision margin to the box, because Bullet's usual 0.04 is more than an arrow's half
// thickness: 0.025 * 0.2 gives 0.005. The 0.04 cap takes over once the smallest half side exceeds
// 0.2.
btBoxShape* ThinBox(float x, float y, float z) {
    btVector3 half(x / 2, y / 2, z / 2);
    auto* box = new btBoxShape(half);
    box->setMargin(std::min(0.04f, static_cast<float>(half[half.minAxis()]) * 0.2f));
    return box;
}

void Relaunch(btRigidBody& body, int i) {
    float p[3], v[3];
    Launch(i, p, v);
    btVector3 forward = btVector3(v[0], v[1], v[2]).normalized();
    // The same look rotation as the component side: forward along v, up kept near world up.
    btVector3 right = btVector3(0, 1, 0).cross(forward).normalized();
    btVector3 up = forward.cross(right);
    // btMatrix3x3 takes its values row by row, so right, up and forward become the columns and
    // local z, the arrow's long side, maps onto forward. The cross product above needs a velocity
    // that is not vertical; Launch always gives 18 along x one way or the other.
    btMatrix3x3 basis(right.x(), up.x(), forward.x(), right.y(), up.y(), forward.y(), right.z(), up.z(),
                      forward.z());
    btTransform at(basis, btVector3(p[0], p[1], p[2]));
    body.setWorldTransform(at);
    body.setInterpolationWorldTransform(at);
    body.setLinearVelocity(btVector3(v[0], v[1], v[2]));
    body.setAngularVelocity(btVector3(0, 0, 0));
}

}  // namespace

// Creates a body, registers it with the world and returns a borrowed pointer. That pointer stays
// valid as bodies_ grows, since only the unique_ptrs move. The shape is not taken over: the caller
// must keep it in shapes_. A kinematic body gets mass 0 whatever is passed, so contacts cannot
// push it.
btRigidBody* RawDuel::AddBody(btCollisionShape* shape, float mass, const btTransform& at, bool kinematic) {
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape, inertia);
    info.m_startWorldTransform = at;
    auto body = std::make_unique<btRigidBody>(info);
    // Bodies must not fall asleep, or the cost of a step would drop once the ragdolls lie still.
    body->setActivationState(DISABLE_DEACTIVATION);
    int group = kDynamic, mask = kDynamic | kKinematic | kStatic | kTriggers;
    if (kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        group = kKinematic;
        // Bullet pairs two bodies when each one's mask accepts the other's group. Leaving out
        // kinematic and static keeps stuck arrows from being tested against each other or the
        // ground.
        mask = kDynamic | kTriggers;
    }
    world_.addRigidBody(body.get(), group, mask);
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
}

RawDuel::RawDuel() {
    world_.setGravity(btVector3(0, -9.81f, 0));
    heights_ = TerrainHeights();
    auto [low, high] = std::minmax_element(heights_.begin(), heights_.end());
    // The shape reads the samples in place, so heights_ must neither be resized nor freed while it
    // lives.
    auto* terrain = new btHeightfieldTerrainShape(kTerrainSize, kTerrainSize, heights_.data(), 1.0f, *low,
                                                  *high, 1, PHY_FLOAT, false);
    shapes_.emplace_back(terrain);
    ground_ = std::make_unique<btCollisionObject>();
    ground_->setCollisionShape(terrain);
    float middle = (kTerrainSize - 1) * 0.5f;
    // Bullet centres a heightfield on its bounds, vertically too. The middle of 33 samples is 16
    // cells in, which puts the centre at x = z = 0, and lifting by the mean of low and high
    // restores the true heights.
    ground_->setWorldTransform(
        btTransform(btQuaternion::getIdentity(),
                    btVector3(kTerrainOrigin + middle, (*low + *high) * 0.5f, kTerrainOrigin + middle)));
    ground_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world_.addCollisionObject(ground_.get(), kStatic, kDynamic | (1 << 9));

    std::vector<Part> parts = Ragdoll();
    for (int side = 0; side < 2; ++side) {
        std::vector<btRigidBody*> bones;
        for (const Part& part : parts) {
            btCollisionShape* shape = nullptr;
            switch (part.shape) {
                case Shape::Box:
                    shape = ThinBox(part.a, part.b, part.c);
                    break;
                case Shape::Sphere:
                    shape = new btSphereShape(part.a);
                    break;
                case Shape::CapsuleX:
                    // Bullet's capsule height excludes the round caps while part.b includes them:
                    // 0.3 - 2 * 0.05 = 0.2.
                    shape = new btCapsuleShapeX(part.a, part.b - 2 * part.a);
                    break;
                case Shape::CapsuleY:
                    shape = new btCapsuleShape(part.a, part.b - 2 * part.a);
                    break;
            }
            shapes_.emplace_back(shape);
            btTransform at(btQuaternion::getIdentity(), btVector3(part.x + kRagdollX[side], part.y, part.z));
            btRigidBody* body = AddBody(shape, part.mass, at, false);
            // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this
            // value yields exp(-0.05 * dt), a steady angular drag of 0.05 per second.
            body->setDamping(0, 1 - std::exp(-0.05f));
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, -9.81f, 0));
            if (part.parent >= 0) {
                btRigidBody* parent = bones[static_cast<std::size_t>(part.parent)];
                btVector3 joint(part.jx + kRagdollX[side], part.jy, part.jz);
                btTransform frameA(btMatrix3x3::getIdentity(), joint - at.getOrigin());
                // The same joint point seen from the parent, so the joint starts without error.
                // For part 4 frameA is at x = 0.16 and frameB at x = -0.15.
                btTransform frameB = parent->getWorldTransform().inverse() * (at * frameA);
                auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*body, *parent, frameA, frameB);
                // Equal lower and upper limits lock an axis, so the joint holds its point and
                // leaves rotation alone free.
                c->setLinearLowerLimit(btVector3(0, 0, 0));
                c->setLinearUpperLimit(btVector3(0, 0, 0));
                c->setAngularLowerLimit(btVector3(-30 * kRad, -45 * kRad, -30 * kRad));
                c->setAngularUpperLimit(btVector3(30 * kRad, 45 * kRad, 30 * kRad));
                // The flag turns off collision between the two linked bodies, which would
                // otherwise push against their own joint.
                world_.addConstraint(c.get(), true);
                joints_.push_back(std::move(c));
            }
            bones.push_back(body);
            dynamic_.push_back(body);
        }
        for (int i = 0; i < kArrowsPerRagdoll; ++i) {
            btCollisionShape* shape = ThinBox(kArrowSize[0], kArrowSize[1], kArrowSize[2]);
            shapes_.emplace_back(shape);
            btRigidBody* host = bones[static_cast<std::size_t>(i) % bones.size()];
            btTransform offset(btQuaternion::getIdentity(), btVector3(0, 0.01f * i, 0.15f));
            btRigidBody* arrow = AddBody(shape, 0, host->getWorldTransform() * offset, true);
            // The arrow runs through its host, from z = -0.15 to 0.45, and without this the
            // overlap would shove the bone at each step.
            arrow->setIgnoreCollisionCheck(host, true);
            carried_.push_back({arrow, host, offset});
        }
    }
    for (int i = 0; i < kArrowsInGround; ++i) {
        btCollisionShape* shape = ThinBox(kArrowSize[0], kArrowSize[1], kArrowSize[2]);
        shapes_.emplace_back(shape);
        float x, y, z;
        GroundArrow(i, x, y, z);
        btTransform at(btQuaternion(btVector3(1, 0, 0), 80 * kRad), btVector3(x, y, z));
        carried_.push_back({AddBody(shape, 0, at, true), nullptr, at});
    }
    for (int i = 0; i < 2; ++i) {
        btCollisionShape* shape = ThinBox(kArrowSize[0], kArrowSize[1], kArrowSize[2]);
        shapes_.emplace_back(shape);
        btRigidBody* arrow = AddBody(shape, 0.1f, btTransform::getIdentity(), false);
        float thinnest = Thinnest(*shape);
        // A flying arrow covers about 0.38 per step at launch, far over the 0.025 threshold, so
        // Bullet sweeps a sphere of radius 0.02 along its path instead of letting it jump through
        // thin parts.
        arrow->setCcdMotionThreshold(thinnest);
        arrow->setCcdSweptSphereRadius(thinnest * 0.8f);
        Relaunch(*arrow, i);
        flying_[i] = arrow;
        dynamic_.push_back(arrow);
    }
    written_.resize(dynamic_.size());
}

// Joints go first because they refer to the bodies. All of this must happen here: the members are
// destroyed in reverse order, so the world outlives the bodies and would otherwise be left with
// dangling pointers.
RawDuel::~RawDuel() {
    for (auto& j : joints_)
        world_.removeConstraint(j.get());
    for (auto& b : bodies_)
        world_.removeRigidBody(b.get());
    world_.removeCollisionObject(ground_.get());
}

void RawDuel::Step() {
    if (++steps_ % kRelaunchEvery == 0)
        for (int i = 0; i < 2; ++i)
            Relaunch(*flying_[i], i);
    // Kinematic arrows don't follow by themselves. They take the host's pose from the end of the
    // previous step, so this has to come before the simulation.
    for (const Carried& c : carried_)
        c.body->setWorldTransform(c.host ? c.host->getWorldTransform() * c.offset : c.offset);
    // With 0 substeps Bullet advances once by exactly the given time, with no leftover carried
    // into the next call.
    world_.stepSimulation(0.02f, 0, 0.02f);
    for (std::size_t i = 0; i < dynamic_.size(); ++i)
        written_[i] = dynamic_[i]->getWorldTransform();
    // Recounted each step. Manifolds also keep points that are still slightly apart, so only those
    // within 0.01 count; overlapping points have a negative distance.
    touching_ = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0.01f) ++touching_;
    }
}
