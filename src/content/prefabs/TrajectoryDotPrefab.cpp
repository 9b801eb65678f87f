/*
 * Builds a sphere with full emission and no shadow. The version without arguments passes white at
 * 0.85 alpha and a size of 0.15 to the other one, so both kinds of dot share one builder.
 */
#include "content/prefabs/TrajectoryDotPrefab.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace content {

engine::Prefab<> TrajectoryDotPrefab() {
    return TrajectoryDotPrefab({1, 1, 1, 0.85f}, 0.15f);
}

engine::Prefab<> TrajectoryDotPrefab(engine::Color color, float size) {
    return engine::Prefab<>("TrajectoryDot", [color, size] {
        engine::GameObject* dot = engine::GameObject::Create("TrajectoryDot");
        auto* mesh =
            dot->AddComponent<engine::MeshRenderer>(engine::MeshShape::Sphere, engine::Vector3(size),
                                                    engine::Material::Create("TrajectoryDot", color, 1));
        mesh->castShadows = false;
        return dot;
    });
}

}  // namespace content
