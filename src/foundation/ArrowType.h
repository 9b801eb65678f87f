#pragma once

#include <cstdint>

#include "foundation/EnumNames.h"

/// The kinds of arrow the player can own and shoot; `Base` is the unlimited ordinary arrow. Stored as its
/// number: the values are part of the save format and never change.
enum class ArrowType : std::int32_t {
    Base = 0,
    BigExplosion = 1,
    PoisonExplosion = 2,
    Stan = 3,
    Blood = 4,
    ElectroExplosion = 5,
    VegetalStan = 6,
    IceStan = 7,
};

template <>
struct EnumNames<ArrowType> {
    static constexpr std::array<std::string_view, 8> names{"Base",        "BigExplosion", "PoisonExplosion",
                                                           "Stan",        "Blood",        "ElectroExplosion",
                                                           "VegetalStan", "IceStan"};
};
