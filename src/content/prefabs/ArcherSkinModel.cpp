#include "content/prefabs/ArcherSkinModel.h"

#include "content/prefabs/PrefabMeshes.h"
#include "content/prefabs/SkinColors.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/EventRetranslator.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ragdoll/HumanRagdollBuilder.h"
#include "platform/ragdoll/RagdollController.h"

using engine::GameObject;
using engine::MeshShape;
using engine::Transform;
using engine::Vector3;

namespace content {
namespace {

Transform& Bone(const char* name, Transform& parent, Vector3 local) {
    GameObject* bone = GameObject::Create(name, parent);
    bone->transform().SetLocalPosition(local);
    return bone->transform();
}

// Each animal has its own face: a beak, a snout or ears in a second colour.
void AddFace(ArcherSkin skin, Transform& head, engine::Color body) {
    engine::Color accent{0.95f, 0.6f, 0.1f, 1};
    switch (skin) {
        case ArcherSkin::Duck:
        case ArcherSkin::Goose:
            AddMesh(head, "Beak", MeshShape::Box, {0.1f, 0.04f, 0.12f}, accent, {0, 0.08f, 0.14f});
            break;
        case ArcherSkin::Cat:
        case ArcherSkin::Dog:
            AddMesh(head, "LeftEar", MeshShape::Cone, {0.06f, 0.1f, 0.04f}, body, {-0.07f, 0.22f, 0});
            AddMesh(head, "RightEar", MeshShape::Cone, {0.06f, 0.1f, 0.04f}, body, {0.07f, 0.22f, 0});
            AddMesh(head, "Nose", MeshShape::Sphere, {0.04f, 0.04f, 0.04f}, {0.1f, 0.1f, 0.1f, 1},
                    {0, 0.1f, 0.13f});
            break;
        case ArcherSkin::Dino:
            AddMesh(head, "Snout", MeshShape::Box, {0.14f, 0.1f, 0.16f}, body, {0, 0.08f, 0.14f});
            AddMesh(head, "Crest", MeshShape::Cone, {0.05f, 0.1f, 0.05f}, accent, {0, 0.24f, -0.02f});
            break;
        case ArcherSkin::Pig:
            AddMesh(head, "Snout", MeshShape::Cylinder, {0.09f, 0.05f, 0.09f}, {0.9f, 0.5f, 0.55f, 1},
                    {0, 0.09f, 0.13f}, {90, 0, 0});
            break;
    }
}

}  // namespace

ArcherSkinData BuildArcherSkinModel(ArcherSkin skin, Transform& parent,
                                    std::shared_ptr<const engine::AnimatorController> controller) {
    GameObject* model = GameObject::Create("Skin_" + std::string(EnumName(skin)), parent);
    engine::Color body = ColorOf(skin);

    Transform& hips = Bone("Hips", model->transform(), {0, 1.0f, 0});
    Transform& spine = Bone("Spine", hips, {0, 0.1f, 0});
    Transform& chest = Bone("Chest", spine, {0, 0.15f, 0});
    Transform& upperChest = Bone("UpperChest", chest, {0, 0.15f, 0});
    Transform& neck = Bone("Neck", upperChest, {0, 0.15f, 0});
    Transform& head = Bone("Head", neck, {0, 0.1f, 0});
    AddMesh(hips, "Body", MeshShape::Capsule, {0.4f, 0.7f, 0.3f}, body, {0, 0.3f, 0});
    AddMesh(head, "HeadMesh", MeshShape::Sphere, {0.26f, 0.26f, 0.26f}, body, {0, 0.1f, 0});
    AddFace(skin, head, body);
    Transform* leftHand = nullptr;
    for (int side : {-1, 1}) {
        auto named = [&](const char* part) { return std::string(side < 0 ? "Left" : "Right") + part; };
        Transform& shoulder = Bone(named("Shoulder").c_str(), upperChest, {side * 0.05f, 0.1f, 0});
        Transform& upperArm = Bone(named("UpperArm").c_str(), shoulder, {side * 0.1f, 0, 0});
        Transform& lowerArm = Bone(named("LowerArm").c_str(), upperArm, {side * 0.28f, 0, 0});
        Transform& hand = Bone(named("Hand").c_str(), lowerArm, {side * 0.25f, 0, 0});
        AddMesh(upperArm, "Mesh", MeshShape::Capsule, {0.08f, 0.28f, 0.08f}, body, {side * 0.14f, 0, 0},
                {0, 0, 90});
        AddMesh(lowerArm, "Mesh", MeshShape::Capsule, {0.07f, 0.25f, 0.07f}, body, {side * 0.12f, 0, 0},
                {0, 0, 90});
        AddMesh(hand, "Mesh", MeshShape::Sphere, {0.08f, 0.08f, 0.08f}, body);
        if (side < 0) leftHand = &hand;
        Transform& upperLeg = Bone(named("UpperLeg").c_str(), hips, {side * 0.1f, -0.05f, 0});
        Transform& lowerLeg = Bone(named("LowerLeg").c_str(), upperLeg, {0, -0.45f, 0});
        Transform& foot = Bone(named("Foot").c_str(), lowerLeg, {0, -0.42f, 0});
        AddMesh(upperLeg, "Mesh", MeshShape::Capsule, {0.12f, 0.45f, 0.12f}, body, {0, -0.22f, 0});
        AddMesh(lowerLeg, "Mesh", MeshShape::Capsule, {0.1f, 0.42f, 0.1f}, body, {0, -0.21f, 0});
        AddMesh(foot, "Mesh", MeshShape::Box, {0.1f, 0.06f, 0.2f}, {0.95f, 0.6f, 0.1f, 1},
                {0, -0.03f, 0.05f});
    }

    // The archer turns its upper chest about the chest's own z axis by the aim's pitch, so the chest's
    // frame is authored with z along the archer's right; the bones above it take the turn back, so
    // that the body stands as it did.
    engine::Quaternion sideways = engine::Math::Euler(0, 90, 0);
    chest.SetLocalRotation(sideways);
    for (Transform* child : upperChest.children()) {
        child->SetLocalPosition(glm::inverse(sideways) * child->localPosition());
        child->SetLocalRotation(glm::inverse(sideways) * child->localRotation());
    }

    auto* animator = model->AddComponent<engine::Animator>();
    animator->avatar.BindByBoneNames(model->transform());
    animator->runtimeAnimatorController = std::move(controller);
    auto* retranslator = model->AddComponent<EventRetranslator>();
    engine::RagdollController* ragdoll = engine::HumanRagdollBuilder::Build(*animator);

    auto* links = model->AddComponent<ArcherSkinLinks>();
    links->_animator = animator;
    links->_animatorER = retranslator;
    links->_ragdoll = ragdoll;
    GameObject* bowParent = GameObject::Create("BowParent", *leftHand);
    links->_bowParent = &bowParent->transform();
    GameObject* headEffects = GameObject::Create("HeadEffectParent", head);
    headEffects->transform().SetLocalPosition({0, 0.3f, 0});
    links->_headEffectParent = &headEffects->transform();
    GameObject* groundEffects = GameObject::Create("GroundEffectParent", model->transform());
    links->_groundEffectParent = &groundEffects->transform();

    ArcherSkinData data;
    data.Type = skin;
    data.Skin = model;
    data.Links = links;
    return data;
}

}  // namespace content
