#pragma once

#include <cstdint>

#include "foundation/EnumNames.h"

/// The bow model an archer holds: the index of the bow model. Stored as its number: the values are part of
/// the save format and never change.
enum class BowSkin : std::int32_t {
    s1 = 0,
    s2 = 1,
    s3 = 2,
    s4 = 3,
    s5 = 4,
};

template <>
struct EnumNames<BowSkin> {
    static constexpr std::array<std::string_view, 5> names{"s1", "s2", "s3", "s4", "s5"};
};
