#pragma once

#include <cstdint>
#include <string>

#include "foundation/ArrowEffect.h"
#include "foundation/ArrowSkin.h"
#include "foundation/ArrowType.h"

/// Authored data of one arrow type. Read-only at run time (configurations hand it out as const).
class ArrowData {
public:
    // Authored.
    ArrowType Type = ArrowType::Base;
    /// Damage of a hit; applied as an integer by truncation toward zero.
    float DefaultDamage = 0;
    ArrowEffect Effect = ArrowEffect::None;
    /// Turns the effect lasts.
    std::int32_t EffectDuration = 0;
    /// Radius of an exploding effect's area, in metres.
    float EffectRadius = 0;
    ArrowSkin Skin = ArrowSkin::Purple;
    /// Name of the sprite asset shown in the shop and on the arrow button.
    std::string Icon;
    std::string Title;
    std::int32_t _cost = 0;

    /// Price of one arrow of this type.
    std::int32_t Cost() const { return _cost; }
};
