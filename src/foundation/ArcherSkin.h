#pragma once

#include <cstdint>

#include "foundation/EnumNames.h"

/// The animal character an archer wears. Stored as its number: the values are part of the save format and
/// never change.
enum class ArcherSkin : std::int32_t {
    Duck = 0,
    Cat = 1,
    Dino = 2,
    Dog = 3,
    Goose = 4,
    Pig = 5,
};

template <>
struct EnumNames<ArcherSkin> {
    static constexpr std::array<std::string_view, 6> names{"Duck", "Cat", "Dino", "Dog", "Goose", "Pig"};
};
