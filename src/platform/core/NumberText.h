#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Number text under the fixed "en-US" culture: the one place the program turns numbers into text and
/// back, so a save written on one device reads on every other.
namespace NumberText {

/// Decimal 32-bit integer: white space around it and one leading '+' or '-' allowed, nothing else.
/// Empty text, a decimal point, letters or a value out of range give nullopt.
std::optional<std::int32_t> ParseInt32(std::string_view text);

/// Decimal float without exponent: white space around it, a leading or trailing sign, one decimal point,
/// ',' group separators in the integer digits and a leading '$'. Parentheses, exponents and values that
/// do not fit a float give nullopt.
std::optional<float> ParseFloat(std::string_view text);

/// Shortest text that reads back to the same float: "1.5", "0.1", "1E-05", "1E+15", "-0", "NaN",
/// "Infinity". Plain digits for decimal exponents -4 to 14, scientific notation outside.
std::string FormatFloat(float value);

/// Shortest text without an exponent that ParseFloat reads back to the same float: "0.00001" where
/// FormatFloat gives "1E-05". NaN and infinities as FormatFloat writes them (ParseFloat refuses those).
std::string FormatFloatPlain(float value);

std::string FormatInt(std::int64_t value);

/// `value` rounded to `decimals` places (halves away from zero) with no group separators: the "0" and
/// "0.00" custom formats.
std::string FormatFixed(double value, int decimals);

/// Replaces "{0}", "{1}", ... in `pattern` with the arguments; "{{" and "}}" stand for braces.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace NumberText
}  // namespace engine
