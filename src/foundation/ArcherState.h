#pragma once

#include <cstdint>

#include "foundation/EnumNames.h"

/// The archer's state machine. Stored as its number: the values are part of the save format and never change.
enum class ArcherState : std::int32_t {
    Idle = 0,
    ArrowTensioning = 1,
    Aim = 2,
    Damaged = 3,
    Died = 4,
};

template <>
struct EnumNames<ArcherState> {
    static constexpr std::array<std::string_view, 5> names{"Idle", "ArrowTensioning", "Aim", "Damaged",
                                                           "Died"};
};
