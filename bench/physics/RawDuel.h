/*
 * Holds a whole Bullet world by value along with the objects it points to; after construction,
 * call Step() repeatedly and read touchingPoints() for the latest step.
 */
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

/// The same duel world written straight against Bullet: the floor our components cannot go below.
class RawDuel {
public:
    RawDuel();
    ~RawDuel();
    void Step();
    int touchingPoints() const { return touching_; }

private:
    struct Carried {
        btRigidBody* body;
        btRigidBody* host;  // null for an arrow in the ground
        // Pose relative to the host, or the world pose itself when there is none.
        btTransform offset;
    };
    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& at, bool kinematic);

    // Order matters: the world takes the addresses of the dispatcher, broadphase, solver and
    // configuration, so they must be declared before it to outlive it.
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    std::unique_ptr<btCollisionObject> ground_;
    std::vector<float> heights_;
    std::vector<btRigidBody*> dynamic_;
    std::vector<btTransform> written_;
    std::vector<Carried> carried_;
    btRigidBody* flying_[2] = {};
    int steps_ = 0;
    int touching_ = 0;
};
