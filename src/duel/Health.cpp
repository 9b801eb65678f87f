/*
 * Keeps hit points and reports changes and one death; the change events go out before the killer
 * is stored and death is checked.
 */
#include "duel/Health.h"

#include <algorithm>

#include "platform/physics/Rigidbody.h"

void Health::Awake() {
    _currHP = _maxHP;
}

void Health::SetMaxHP(float maxHP) {
    _maxHP = maxHP;
    _currHP = maxHP;
}

void Health::Damage(std::int32_t damage, engine::Rigidbody* killer) {
    if (_isDead) return;
    _currHP = std::max(_currHP - static_cast<float>(damage), 0.0f);
    eventOnHPChanged.Raise();
    _uEventOnHPChanged.Raise();
    _killer = killer;
    CheckDeath();
}

engine::Rigidbody* Health::Killer() const {
    return _killer.get();
}

void Health::CheckDeath() {
    if (_currHP > 0 || _isDead) return;
    // Set before the events, so damage dealt by a listener is ignored and death is not raised
    // twice.
    _isDead = true;
    _currHP = 0;
    eventOnDied.Raise();
    if (engine::Rigidbody* killer = _killer.get()) eventOnDiedByKiller.Raise(killer);
    _uEventOnDied.Raise();
}
