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

}  // namespace content
