#pragma once

#include <cstdint>

#include "foundation/EnumNames.h"

/// The look of an arrow: the index of the arrow model on the bow and in flight. Stored as its number: the
/// values are part of the save format and never change.
enum class ArrowSkin : std::int32_t {
    Purple = 0,
    DarkPink = 1,
    DarkAquamarine = 2,
    Yellow = 3,
    Orange = 4,
    DarkGreen = 5,
    DarkBlue = 6,
    DarkPurple = 7,
    Red = 8,
    Olive = 9,
};

template <>
struct EnumNames<ArrowSkin> {
    static constexpr std::array<std::string_view, 10> names{
        "Purple",    "DarkPink", "DarkAquamarine", "Yellow", "Orange",
        "DarkGreen", "DarkBlue", "DarkPurple",     "Red",    "Olive"};
};
