#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

/// Names of the catalogue enumerations, in value order from 0. Stored data never uses them (it
/// stores numbers); authored data, logs and tools do. Each enumeration's header specialises this.
template <class E>
struct EnumNames;

template <class E>
constexpr std::size_t EnumCount() {
    return EnumNames<E>::names.size();
}

/// Whether `value` is one of the enumeration's values.
template <class E>
constexpr bool IsDefined(E value) {
    auto number = static_cast<std::int32_t>(value);
    return number >= 0 && static_cast<std::size_t>(number) < EnumCount<E>();
}

/// The value's name, or "" for a number outside the enumeration.
template <class E>
constexpr std::string_view EnumName(E value) {
    return IsDefined(value) ? EnumNames<E>::names[static_cast<std::size_t>(value)] : std::string_view();
}

/// The value with exactly this name (case-sensitive).
template <class E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (std::size_t i = 0; i < EnumCount<E>(); ++i)
        if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}
