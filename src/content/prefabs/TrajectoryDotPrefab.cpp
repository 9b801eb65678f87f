#include "content/prefabs/TrajectoryDotPrefab.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace content {

engine::Prefab<> TrajectoryDotPrefab() {
    return engine::Prefab<>("TrajectoryDot", [] {
        engine::GameObject* dot = engine::GameObject::Create("TrajectoryDot");
        auto* mesh = dot->AddComponent<engine::MeshRenderer>(
            engine::MeshShape::Sphere, engine::Vector3(0.15f),
            engine::Material::Create("TrajectoryDot", {1, 1, 1, 0.85f}, 1));
        mesh->castShadows = false;
        return dot;
    });
}

}  // namespace content
