#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"

class Arrow;
class Archer;
class Health;
namespace engine {
class MeshRenderer;
}

/// What the player sees of a blow, on an archer: the archer flashes for a moment when it loses health,
/// and its arrows that stick in the ground throw up a puff of dust there.
class HitFeedback final : public engine::Behaviour {
public:
    // Authored.
    engine::MaterialRef _flashMaterial;
    float _flashTime = 0.25f;
    /// Made where an arrow sticks in the ground, and left to end by itself.
    engine::Prefab<> _groundPuff;
    float _groundPuffLifetime = 2;

    void Start() override;
    void OnDestroy() override;

private:
    void OnHPChanged();
    void OnArrowSpawned(Arrow* arrow);
    void OnArrowGrounded(Arrow* arrow);
    engine::Routine Flash_c();
    void EndFlash();

    engine::Ref<::Health> _health;
    engine::Ref<::Archer> _archer;
    float _lastHP = 0;
    struct Flashed {
        engine::Ref<engine::MeshRenderer> renderer;
        engine::MaterialRef material;
    };
    std::vector<Flashed> _flashed;
    engine::RoutineHandle _flash_c;
};
