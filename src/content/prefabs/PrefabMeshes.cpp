/*
 * Makes child objects that each draw one mesh. `AddSpan` works out a length, midpoint and rotation
 * from two end points and leaves the creation to `AddMesh`, so both share one path for placement
 * and material.
 */
#include "content/prefabs/PrefabMeshes.h"

#include "platform/render/Material.h"

namespace content {

engine::GameObject* AddMesh(engine::Transform& parent, const std::string& name, engine::MeshShape shape,
                            engine::Vector3 size, engine::Color color, engine::Vector3 localPosition,
                            engine::Vector3 localEuler, float emission) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    object->transform().SetLocalPosition(localPosition);
    object->transform().SetLocalEulerAngles(localEuler);
    object->AddComponent<engine::MeshRenderer>(shape, size, engine::Material::Create(name, color, emission));
    return object;
}

engine::GameObject* AddSpan(engine::Transform& parent, const std::string& name, engine::MeshShape shape,
                            engine::Vector3 from, engine::Vector3 to, engine::Vector2 thickness,
                            engine::Color color, float emission) {
    engine::Vector3 axis = to - from;
    float length = engine::Math::Magnitude(axis);
    // The rounded ends need half a thickness beyond each point: for points 1 apart and a thickness
    // of 0.2 the capsule is 1.2 long, 0.1 past either end.
    if (shape == engine::MeshShape::Capsule) length += thickness.x;
    engine::GameObject* object = AddMesh(parent, name, shape, {thickness.x, length, thickness.y}, color,
                                         (from + to) * 0.5f, {0, 0, 0}, emission);
    if (length > 0)
        object->transform().SetLocalRotation(engine::Math::FromToRotation(engine::Math::Up(), axis));
    return object;
}

}  // namespace content
