/*
 * Builds the patrolling bird in two layers: physics, health and behaviour on the root, and the
 * drawn, animated parts under a `Body` child. The obstacle component ties them together through
 * pointers to that child's transform and to its animator.
 */
#include "content/prefabs/MoveableObstaclePrefab.h"

#include "content/prefabs/PrefabMeshes.h"
#include "content/sounds/SoundCues.h"
#include "duel/Health.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using engine::GameObject;
using engine::MeshShape;

namespace content {

engine::Prefab<MoveableObstacle> MoveableObstaclePrefab(const DuelAssets& assets) {
    // The builder captures this shared pointer instead of `assets`, so the controller outlives the
    // `DuelAssets` it came from.
    auto controller = assets.obstacleController;
    return engine::Prefab<MoveableObstacle>("MoveableObstacle", [controller] {
        GameObject* root = GameObject::Create("MoveableObstacle");
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetMass(2);
        body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
        auto* collider = root->AddComponent<engine::SphereCollider>();
        // The sphere reaches past the torso's half length of 0.4, but not to the wing tips, 0.85
        // out to the side.
        collider->SetRadius(0.45f);
        auto* health = root->AddComponent<Health>();
        health->_maxHP = 1;
        auto* obstacle = root->AddComponent<MoveableObstacle>();
        AddObstacleSounds(*root);

        GameObject* visible = GameObject::Create("Body", root->transform());
        obstacle->_onDeadOffset = &visible->transform();
        GameObject* hips = GameObject::Create("Hips", visible->transform());
        engine::Color feathers{0.35f, 0.3f, 0.45f, 1};
        AddMesh(hips->transform(), "Torso", MeshShape::Sphere, {0.6f, 0.5f, 0.8f}, feathers);
        AddMesh(hips->transform(), "LeftWing", MeshShape::Box, {0.7f, 0.04f, 0.3f}, feathers,
                {-0.5f, 0.05f, 0});
        AddMesh(hips->transform(), "RightWing", MeshShape::Box, {0.7f, 0.04f, 0.3f}, feathers,
                {0.5f, 0.05f, 0});
        // The cone's axis is its local y, so 90 degrees about x points the tip along +z.
        AddMesh(hips->transform(), "Beak", MeshShape::Cone, {0.1f, 0.2f, 0.1f}, {0.95f, 0.7f, 0.1f, 1},
                {0, 0, 0.45f}, {90, 0, 0});
        auto* animator = visible->AddComponent<engine::Animator>();
        // Binding goes by bone name, so it comes after the tree under `Body` is built; renaming a
        // part can break its match with the animation.
        animator->avatar.BindByBoneNames(visible->transform());
        animator->runtimeAnimatorController = controller;
        obstacle->_animator = animator;
        return root;
    });
}

}  // namespace content
