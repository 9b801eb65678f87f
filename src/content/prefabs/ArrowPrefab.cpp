#include "content/prefabs/ArrowPrefab.h"

#include "content/prefabs/PrefabMeshes.h"
#include "content/prefabs/SkinColors.h"
#include "content/sounds/SoundCues.h"
#include "duel/ArrowTrail.h"
#include "foundation/ArrowSkin.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"

using engine::GameObject;
using engine::MeshShape;

namespace content {

engine::Prefab<Arrow> ArrowPrefab(const std::string& ownTag) {
    return engine::Prefab<Arrow>("Arrow", [ownTag] {
        GameObject* root = GameObject::Create("Arrow");
        // Arrows pass through arrows: one stuck in an archer would otherwise catch every later arrow
        // aimed there, and the archer behind it could no longer be hit. The tag keeps the arrow from
        // reacting; the collision group keeps the physics from deflecting it.
        root->SetTag(kArrowTag);
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetCollisionGroup(kArrowCollisionGroup);
        body->SetCollisionMask(engine::Rigidbody::kAllCollisionGroups & ~(1u << kArrowCollisionGroup));
        body->SetMass(kArrowMass);
        body->SetDrag(0);
        body->SetAngularDrag(0);
        body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
        body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        auto* capsule = root->AddComponent<engine::CapsuleCollider>();
        capsule->SetDirection(2);
        capsule->SetRadius(0.03f);
        capsule->SetHeight(kArrowLength);
        auto* arrow = root->AddComponent<Arrow>();
        arrow->_rb = body;
        arrow->_ignoreTags = {ownTag, kArrowTag};
        AddArrowSounds(*root);
        // Its points are in world space: the streak stays where the arrow was.
        GameObject* streak = GameObject::Create("Trail", root->transform());
        auto* line = streak->AddComponent<engine::LineRenderer>();
        line->useWorldSpace = true;
        line->startWidth = 0;
        line->endWidth = 0.05f;
        line->material = engine::Material::Create("trail", {1, 0.96f, 0.86f, 1}, 1);
        auto* trail = root->AddComponent<ArrowTrail>();
        trail->_arrow = arrow;
        trail->_line = line;

        // The model rocks about the head, where it sticks.
        GameObject* pivot = GameObject::Create("RotationPoint", root->transform());
        pivot->transform().SetLocalPosition({0, 0, kArrowLength * 0.5f});
        arrow->_rotationPoint = &pivot->transform();
        for (int i = 0; i < static_cast<int>(EnumCount<ArrowSkin>()); ++i) {
            auto skin = static_cast<ArrowSkin>(i);
            GameObject* model =
                GameObject::Create("Arrow_" + std::string(EnumName(skin)), pivot->transform());
            AddMesh(model->transform(), "Shaft", MeshShape::Cylinder, {0.015f, kArrowLength, 0.015f},
                    {0.6f, 0.45f, 0.3f, 1}, {0, 0, -kArrowLength * 0.5f}, {90, 0, 0});
            AddMesh(model->transform(), "Fletching", MeshShape::Box, {0.005f, 0.06f, 0.12f}, ColorOf(skin),
                    {0, 0, -kArrowLength + 0.08f});
            AddMesh(model->transform(), "Head", MeshShape::Cone, {0.03f, 0.06f, 0.03f},
                    {0.7f, 0.7f, 0.75f, 1}, {0, 0, 0.02f}, {90, 0, 0});
            model->SetActive(false);
            arrow->_skins.emplace_back(model);
        }
        return root;
    });
}

}  // namespace content
