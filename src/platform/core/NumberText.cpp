/*
 * Converts numbers to and from text without following the user's regional settings, and fills
 * numbered placeholders in patterns. The parsers trim white space and return nullopt for text they
 * can't read completely. The float formatters start from the shortest digits that read back as the
 * same value; Format uses ParseInt32 to read its placeholder numbers.
 */
#include "platform/core/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine::NumberText {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches blank text and a sign standing alone.
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        // Stopping here keeps a long run of digits from overflowing the 64-bit value. 2147483648
        // itself must pass, because with a minus sign it is the smallest int32; the range check
        // below refuses it without one.
        if (value > std::int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Reads amounts as well as plain numbers: "-$1,234.50" gives -1234.5. Exponents, "NaN" and
// "Infinity" are refused.
std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    bool signSeen = false;
    // One sign is accepted in the whole text, wherever it stands. In "-5-" the second is left in
    // place and the digit loop refuses it.
    auto takeSign = [&](char c) {
        if (signSeen || (c != '+' && c != '-')) return false;
        signSeen = true;
        negative = c == '-';
        return true;
    };
    if (!text.empty() && takeSign(text.front())) text.remove_prefix(1);
    if (!text.empty() && text.front() == '$') text.remove_prefix(1);
    // The sign may also follow the currency mark, as in "$-5", or end the text, as in "5-".
    if (!text.empty() && takeSign(text.front())) text.remove_prefix(1);
    if (!text.empty() && takeSign(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.back() == '$') text.remove_suffix(1);

    std::string clean;
    bool point = false;
    bool digits = false;
    // Commas are dropped without checking the group size, so "1,2,3" reads as 123. A comma after
    // the decimal point, or a second point, refuses the text.
    for (char c : text) {
        if (IsDigit(c)) {
            clean.push_back(c);
            digits = true;
        } else if (c == '.' && !point) {
            clean.push_back(c);
            point = true;
        } else if (c == ',' && !point) {
            continue;  // group separator
        } else {
            return std::nullopt;
        }
    }
    // Without this, "." or a lone "$" would reach the conversion with no digit in it.
    if (!digits) return std::nullopt;
    float value = 0;
#if defined(__cpp_lib_to_chars)
    auto [end, error] =
        std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::fixed);
    // The error also covers digits too large for a float, so such text is refused and not turned
    // into infinity.
    if (error != std::errc() || end != clean.data() + clean.size()) return std::nullopt;
#else
    // Android's C++ library has no float from_chars. strtof rounds as exactly, and reads `clean` (digits
    // and '.') alike in the "C" locale the game never leaves; bionic has no other.
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    value = std::strtof(clean.c_str(), &end);
    if (errno == ERANGE || end != clean.c_str() + clean.size()) return std::nullopt;
#endif
    return negative ? -value : value;
}

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // -0 compares equal to 0, so only its sign bit tells them apart.
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    char buffer[64];
    // Scientific form yields the digits and the exponent separately; the rest of the method only
    // places the point. For 12345000 the mantissa becomes "12345" and the exponent 7.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    (void)error;
    std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));  // "-1.2345e+07"
    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    std::size_t e = sci.find('e');
    std::string mantissa;
    for (char c : sci.substr(0, e))
        if (c != '.') mantissa.push_back(c);
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());

    std::string out = negative ? "-" : "";
    // Exponents from -4 to 14 are written out in full; others keep an exponent, so 1e20 becomes
    // "1E+20".
    if (exponent >= -4 && exponent < 15) {
        int digitsBeforePoint = exponent + 1;
        if (digitsBeforePoint <= 0) {
            out += "0.";
            // For 0.00012 the exponent is -4, so digitsBeforePoint is -3 and three zeros go
            // between "0." and "12".
            out.append(static_cast<std::size_t>(-digitsBeforePoint), '0');
            out += mantissa;
        } else if (static_cast<std::size_t>(digitsBeforePoint) >= mantissa.size()) {
            out += mantissa;
            // Pads whole numbers: "12345" with 8 digits before the point gains three zeros.
            out.append(static_cast<std::size_t>(digitsBeforePoint) - mantissa.size(), '0');
        } else {
            out += mantissa.substr(0, static_cast<std::size_t>(digitsBeforePoint));
            out += '.';
            out += mantissa.substr(static_cast<std::size_t>(digitsBeforePoint));
        }
        return out;
    }
    out += mantissa.substr(0, 1);
    if (mantissa.size() > 1) {
        out += '.';
        out += mantissa.substr(1);
    }
    char exp[16];
    // The exponent has a sign and at least two digits, as in "1.5E-07".
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp;
}

std::string FormatFloatPlain(float value) {
    if (std::isnan(value) || std::isinf(value) || value == 0) return FormatFloat(value);
    // A float's longest fixed form, with sign and leading zeros, takes fewer than 64 characters,
    // so the error is not examined.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    (void)error;
    return std::string(buffer, static_cast<std::size_t>(end - buffer));
}

std::string FormatInt(std::int64_t value) {
    return std::to_string(value);
}

std::string FormatFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    double scale = std::pow(10.0, decimals);
    // Rounding before printing settles exact halves: 2.5 with no decimals prints "3", where printf
    // usually rounds to the even "2".
    double rounded = std::round(value * scale) / scale;  // std::round takes halves away from zero
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string out = buffer;
    // "-0" reads badly; the custom formats print zero without a sign.
    if (rounded == 0 && !out.empty() && out.front() == '-') out.erase(0, 1);
    return out;
}

// Placeholders that name no argument stay in the output as written, so "{5}" with two arguments
// prints "{5}". Inserted text is not searched for placeholders.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::vector<std::string_view> list(args);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are tested first, so "{{{0}}}" with "a" gives "{a}".
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                auto index = ParseInt32(pattern.substr(i + 1, close - i - 1));
                if (index && *index >= 0 && static_cast<std::size_t>(*index) < list.size()) {
                    out += list[static_cast<std::size_t>(*index)];
                    // The loop's own increment then steps past the closing brace.
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace engine::NumberText
