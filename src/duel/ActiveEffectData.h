#pragma once

#include <cstdint>

#include "foundation/ArrowEffect.h"

/// One running effect and the turn starts at which it still acts.
class ActiveEffectData {
public:
    void Initialize(ArrowEffect type, std::int32_t turns) {
        _type = type;
        _turnsRemaining = turns;
    }
    void TurnLeft() { --_turnsRemaining; }

    ArrowEffect Type() const { return _type; }
    std::int32_t TurnsRemaining() const { return _turnsRemaining; }

private:
    ArrowEffect _type = ArrowEffect::None;
    std::int32_t _turnsRemaining = 0;
};
