#include "content/prefabs/EffectPrefabs.h"

#include <array>
#include <optional>

#include "content/prefabs/PrefabMeshes.h"
#include "content/sounds/SoundCues.h"

using engine::GameObject;
using engine::MeshShape;

namespace content {
namespace {

struct Look {
    const char* name;
    MeshShape shape;
    engine::Vector3 size;
    engine::Color color;
    // Heard as the effect appears.
    std::optional<GameSound> sound = std::nullopt;
};

// Indexed by ArrowEffect value.
constexpr std::array<Look, 10> kLooks{{
    {"", MeshShape::Sphere, {0, 0, 0}, {}},
    {"vfx/big_explosion", MeshShape::Sphere, {3, 3, 3}, {1, 0.55f, 0.1f, 0.7f}, GameSound::Blast},
    {"vfx/poison_cloud", MeshShape::Sphere, {0.4f, 0.25f, 0.4f}, {0.3f, 0.85f, 0.2f, 0.6f}},
    {"vfx/stun_stars", MeshShape::Cylinder, {0.4f, 0.05f, 0.4f}, {1, 0.95f, 0.3f, 0.9f}, GameSound::Stun},
    {"vfx/poison_explosion",
     MeshShape::Sphere,
     {2.5f, 2.5f, 2.5f},
     {0.35f, 0.8f, 0.2f, 0.6f},
     GameSound::PoisonBlast},
    {"vfx/blood_drops", MeshShape::Sphere, {0.2f, 0.3f, 0.2f}, {0.7f, 0.05f, 0.05f, 0.9f}},
    {"vfx/electro_explosion", MeshShape::Sphere, {3, 3, 3}, {0.4f, 0.7f, 1, 0.7f}, GameSound::Electricity},
    {"vfx/vine_roots", MeshShape::Cylinder, {0.9f, 0.3f, 0.9f}, {0.2f, 0.55f, 0.15f, 1}, GameSound::Stun},
    {"vfx/ice_block", MeshShape::Box, {0.9f, 1.9f, 0.9f}, {0.7f, 0.9f, 1, 0.5f}, GameSound::Ice},
    {"vfx/flames", MeshShape::Cone, {0.5f, 0.8f, 0.5f}, {1, 0.4f, 0.05f, 0.8f}},
}};

}  // namespace

std::string EffectVfxName(ArrowEffect effect) {
    auto i = static_cast<std::size_t>(effect);
    return i < kLooks.size() ? kLooks[i].name : "";
}

engine::Prefab<> EffectVfxPrefab(ArrowEffect effect) {
    auto i = static_cast<std::size_t>(effect);
    if (effect == ArrowEffect::None || i >= kLooks.size()) return {};
    Look look = kLooks[i];
    return engine::Prefab<>(look.name, [look] {
        GameObject* root = GameObject::Create(look.name);
        AddMesh(root->transform(), "Shape", look.shape, look.size, look.color, {0, 0, 0}, {0, 0, 0}, 1);
        if (look.sound) AddSoundCue(*root, *look.sound, 0.65f);
        return root;
    });
}

engine::Prefab<> EffectVfxByName(const std::string& name) {
    for (std::size_t i = 1; i < kLooks.size(); ++i)
        if (name == kLooks[i].name) return EffectVfxPrefab(static_cast<ArrowEffect>(i));
    return {};
}

}  // namespace content
