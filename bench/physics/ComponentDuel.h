#pragma once

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

/// The duel world built from our components, on its own runtime.
class ComponentDuel {
public:
    ComponentDuel();
    ~ComponentDuel();
    void Step();
    engine::PhysicsWorld& physics() { return *physics_; }

private:
    std::unique_ptr<engine::Runtime> runtime_;
    engine::PhysicsWorld* physics_ = nullptr;
    std::vector<engine::Rigidbody*> flying_;
    int steps_ = 0;
};
