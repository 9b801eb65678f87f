/*
 * Gives physics tests a small world to build objects in and a probe that notes the contacts they
 * report. A test makes an object at a position, hangs a body and a shape on it through the static
 * helpers, then steps time through the world or steps the physics service directly. Probes can
 * share one log, which then shows the order of contacts across objects.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace physics_test {

/// Records the contact hooks it hears, as "collision:<other object>" / "trigger:<other object>".
class ContactProbe final : public engine::Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<engine::Collision> collisions;
    std::vector<std::string> heard;
    // Runs last in the hook, after the contact is recorded, so a callback that inspects heard, log
    // or collisions already finds the current contact there.
    std::function<void(const engine::Collision&)> onCollision;
    std::function<void(engine::Collider&)> onTrigger;

    void OnCollisionEnter(const engine::Collision& c) override {
        std::string entry = name() + " collision:" + c.collider->gameObject().name();
        heard.push_back(entry);
        if (log) log->push_back(entry);
        collisions.push_back(c);
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter(engine::Collider& other) override {
        std::string entry = name() + " trigger:" + other.gameObject().name();
        heard.push_back(entry);
        if (log) log->push_back(entry);
        if (onTrigger) onTrigger(other);
    }
};

/// A world where each frame is exactly one 0.02 s physics step.
class PhysicsTest : public ::testing::Test {
protected:
    testing_support::TestWorld world{1234, 0.02f};
    // Must stay declared after world: members are initialised in declaration order, and this
    // reference is fetched from the runtime that world owns.
    engine::PhysicsWorld& physics = world.runtime.Service<engine::PhysicsWorld>();

    static engine::GameObject* Make(const std::string& name, engine::Vector3 position) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform().SetPosition(position);
        return o;
    }
    // Gravity is off unless asked for, so by default a body moves only through what the test does
    // to it.
    static engine::Rigidbody* Body(engine::GameObject* o, float mass = 1, bool gravity = false) {
        auto* rb = o->AddComponent<engine::Rigidbody>();
        rb->SetMass(mass);
        rb->SetUseGravity(gravity);
        return rb;
    }
    static engine::BoxCollider* Box(engine::GameObject* o, engine::Vector3 size) {
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    static engine::SphereCollider* Sphere(engine::GameObject* o, float radius) {
        auto* sphere = o->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(radius);
        return sphere;
    }
};

}  // namespace physics_test
