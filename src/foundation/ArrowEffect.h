#pragma once

#include <cstdint>

#include "foundation/EnumNames.h"

/// What a hit does besides damage. Shares names with ArrowType, never its numbers. Stored as its number: the
/// values are part of the save format and never change.
enum class ArrowEffect : std::int32_t {
    None = 0,
    BigExplosion = 1,
    Poison = 2,
    Stan = 3,
    PoisonExplosion = 4,
    Blood = 5,
    ElectroExplosion = 6,
    VegetalStan = 7,
    IceStan = 8,
    Fire = 9,
};

template <>
struct EnumNames<ArrowEffect> {
    static constexpr std::array<std::string_view, 10> names{
        "None",  "BigExplosion",     "Poison",      "Stan",    "PoisonExplosion",
        "Blood", "ElectroExplosion", "VegetalStan", "IceStan", "Fire"};
};
