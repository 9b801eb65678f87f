#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace engine {
class Rigidbody;
}

/// Hit points of an archer or a moving obstacle. Alive until the first accepted damage that leaves the
/// points at zero or below; a dead Health ignores every later damage.
class Health : public engine::Behaviour {
public:
    engine::Event<> eventOnDied;
    engine::Event<> eventOnHPChanged;
    engine::Event<engine::Rigidbody*> eventOnDiedByKiller;
    // Authored.
    engine::Event<> _uEventOnDied;
    engine::Event<> _uEventOnHPChanged;
    float _maxHP = 1;

    float _currHP = 0;

    bool IsDead() const { return _isDead; }
    /// A fraction (1 = full); above 1 after a negative damage.
    float HPPercent() const { return _currHP / _maxHP; }
    void SetMaxHP(float maxHP);
    /// `killer` (may be null) is the body that dealt the blow.
    void Damage(std::int32_t damage, engine::Rigidbody* killer);
    engine::Rigidbody* Killer() const;

    void Awake() override;

private:
    void CheckDeath();

    bool _isDead = false;
    engine::Ref<engine::Rigidbody> _killer;
};
