/*
 * Turns an arrow effect into a template whose builder makes a coloured shape, an optional sound
 * cue and child particle emitters. The effect's numeric value picks a row of `kLooks`, while the
 * switch in `ParticlesOf` picks the particles, so a new effect needs an entry in both. Lookup by
 * name finds the row's index and then takes the same path as lookup by value. The ground puff
 * stands apart, with its own settings and no shape or sound.
 */
#include "content/prefabs/EffectPrefabs.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "content/prefabs/PrefabMeshes.h"
#include "content/sounds/SoundCues.h"
#include "platform/render/ParticleEffect.h"

using engine::GameObject;
using engine::MeshShape;

namespace content {
namespace {

// `name` serves three ends: the catalogue key, the template's name and the name of the root
// object. A row without `sound` stays silent, as the builder adds a cue only when the optional
// holds one.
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
    {"vfx/big_explosion", MeshShape::Sphere, {3, 3, 3}, {1, 0.55f, 0.1f, 0.35f}, GameSound::Blast},
    {"vfx/poison_cloud", MeshShape::Sphere, {0.4f, 0.25f, 0.4f}, {0.3f, 0.85f, 0.2f, 0.6f}},
    {"vfx/stun_stars", MeshShape::Cylinder, {0.4f, 0.05f, 0.4f}, {1, 0.95f, 0.3f, 0.9f}, GameSound::Stun},
    {"vfx/poison_explosion",
     MeshShape::Sphere,
     {2.5f, 2.5f, 2.5f},
     {0.35f, 0.8f, 0.2f, 0.3f},
     GameSound::PoisonBlast},
    {"vfx/blood_drops", MeshShape::Sphere, {0.2f, 0.3f, 0.2f}, {0.7f, 0.05f, 0.05f, 0.9f}},
    {"vfx/electro_explosion", MeshShape::Sphere, {3, 3, 3}, {0.4f, 0.7f, 1, 0.3f}, GameSound::Electricity},
    {"vfx/vine_roots", MeshShape::Cylinder, {0.9f, 0.3f, 0.9f}, {0.2f, 0.55f, 0.15f, 1}, GameSound::Stun},
    {"vfx/ice_block", MeshShape::Box, {0.9f, 1.9f, 0.9f}, {0.7f, 0.9f, 1, 0.5f}, GameSound::Ice},
    {"vfx/flames", MeshShape::Cone, {0.5f, 0.8f, 0.5f}, {1, 0.4f, 0.05f, 0.8f}},
}};

// A one-off burst of a preset's particles, flung out to fill an explosion's dome.
engine::ParticleSettings Burst(engine::ParticleKind kind, int count, float speed, float size) {
    // Settings not overwritten below, such as the colours, carry over from the preset.
    engine::ParticleSettings s = engine::ParticleEffect::Preset(kind);
    s.looping = false;
    s.duration = 0.4f;
    s.burstCount = count;
    // With no steady rate, the particles come from the burst count alone.
    s.rate = 0;
    s.startSpeed = speed;
    s.drag = 2.5f;
    s.spreadAngle = 180;
    // Raises a shorter preset lifetime to 0.9 and keeps a longer one.
    s.lifetime = std::max(s.lifetime, 0.9f);
    s.startSize = size;
    // Lifts a preset cap lower than the burst, so that 120 sparks are not held to fewer; a higher
    // cap stays.
    s.maxParticles = std::max(s.maxParticles, count);
    return s;
}

// Each kind reads by its particles: fire and embers, a green cloud, blue-white sparks; the lasting
// effects show their preset.
std::vector<engine::ParticleSettings> ParticlesOf(ArrowEffect effect) {
    using engine::ParticleKind;
    switch (effect) {
        case ArrowEffect::BigExplosion: {
            // Two emitters share the blast: 90 larger particles at speed 7, and 60 small embers
            // that start faster, at 9, and are pulled down.
            engine::ParticleSettings embers = Burst(ParticleKind::Fire, 60, 9, 0.25f);
            embers.gravity = {0, -4, 0};
            embers.additive = true;
            return {Burst(ParticleKind::Explosion, 90, 7, 0.7f), embers};
        }
        case ArrowEffect::PoisonExplosion: {
            engine::ParticleSettings cloud = Burst(ParticleKind::PoisonCloud, 90, 5, 0.8f);
            // Positive y makes the cloud drift upward instead of falling.
            cloud.gravity = {0, 0.6f, 0};
            cloud.startColor.a = 0.8f;
            return {cloud};
        }
        case ArrowEffect::ElectroExplosion: {
            // The 120 small sparks shoot out at speed 14, while 40 larger ones at speed 4 stay
            // nearer the centre.
            engine::ParticleSettings sparks = Burst(ParticleKind::ElectricSparks, 120, 14, 0.12f);
            sparks.additive = true;
            return {sparks, Burst(ParticleKind::ElectricSparks, 40, 4, 0.3f)};
        }
        case ArrowEffect::Poison:
            return {engine::ParticleEffect::Preset(ParticleKind::PoisonCloud)};
        case ArrowEffect::Stan:
            return {engine::ParticleEffect::Preset(ParticleKind::StunStars)};
        case ArrowEffect::Blood:
            return {engine::ParticleEffect::Preset(ParticleKind::Blood)};
        case ArrowEffect::VegetalStan:
            return {engine::ParticleEffect::Preset(ParticleKind::Vines)};
        case ArrowEffect::IceStan:
            return {engine::ParticleEffect::Preset(ParticleKind::Ice)};
        case ArrowEffect::Fire:
            return {engine::ParticleEffect::Preset(ParticleKind::Fire)};
        // An effect without a case gets no emitters, so its template shows the shape alone.
        default:
            return {};
    }
}

}  // namespace

std::string EffectVfxName(ArrowEffect effect) {
    auto i = static_cast<std::size_t>(effect);
    // The bounds check keeps a value beyond the table from reading past its end; it yields an
    // empty name.
    return i < kLooks.size() ? kLooks[i].name : "";
}

engine::Prefab<> EffectVfxPrefab(ArrowEffect effect) {
    auto i = static_cast<std::size_t>(effect);
    if (effect == ArrowEffect::None || i >= kLooks.size()) return {};
    Look look = kLooks[i];
    // The row and the effect are captured by value, since the builder can run after this call has
    // returned.
    return engine::Prefab<>(look.name, [look, effect] {
        GameObject* root = GameObject::Create(look.name);
        // Position and rotation are spelled out as zeros only to reach the last argument, an
        // emission of 1.
        AddMesh(root->transform(), "Shape", look.shape, look.size, look.color, {0, 0, 0}, {0, 0, 0}, 1);
        if (look.sound) AddSoundCue(*root, *look.sound, 0.65f);
        int n = 0;
        for (const engine::ParticleSettings& settings : ParticlesOf(effect)) {
            // The counter goes up before use, so the big explosion's children are `Particles1` and
            // `Particles2`.
            GameObject* particles = GameObject::Create("Particles" + std::to_string(++n), root->transform());
            particles->AddComponent<engine::ParticleEffect>()->settings = settings;
        }
        return root;
    });
}

engine::Prefab<> GroundPuffPrefab() {
    return engine::Prefab<>("GroundPuff", [] {
        GameObject* root = GameObject::Create("GroundPuff");
        engine::ParticleSettings s;
        s.duration = 0.3f;
        s.burstCount = 36;
        s.lifetime = 0.9f;
        s.startSpeed = 2.2f;
        s.direction = {0, 1, 0};
        s.spreadAngle = 70;
        s.spawnRadius = 0.15f;
        s.gravity = {0, -2.5f, 0};
        s.drag = 1.5f;
        s.startSize = 0.22f;
        // The dust more than doubles in size, from 0.22 to 0.5, while its alpha falls from 0.85 to
        // 0, so it thins out instead of vanishing at once.
        s.endSize = 0.5f;
        s.startColor = {0.62f, 0.5f, 0.34f, 0.85f};
        s.endColor = {0.55f, 0.47f, 0.36f, 0};
        root->AddComponent<engine::ParticleEffect>()->settings = s;
        return root;
    });
}

engine::Prefab<> EffectVfxByName(const std::string& name) {
    // Starts at 1 because entry 0 is a placeholder with no effect to build.
    for (std::size_t i = 1; i < kLooks.size(); ++i)
        if (name == kLooks[i].name) return EffectVfxPrefab(static_cast<ArrowEffect>(i));
    return {};
}

}  // namespace content
