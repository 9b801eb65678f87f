/*
 * Turns values and lists into preference text and back. Join strings encoded items together with
 * `_defaultSeparator`; in the other direction Split cuts the text and DecodeEach runs the matching
 * decoder on every piece. Vectors and quaternions put a space between components, one level below
 * the list separator, so a list of them nests both. Record lists bypass Join because the record
 * type brings its own separator. The methods change no members, so calls need no particular order.
 */
#include "foundation/StringConvertManager.h"

#include <algorithm>

#include "platform/core/NumberText.h"

namespace {

// Written without exponents: the decoders refuse exponent notation, so every finite float reads back.
constexpr auto FormatFloat = engine::NumberText::FormatFloatPlain;
using engine::NumberText::FormatInt;

}  // namespace

// Picks the UTF-8 length by the size of the code unit. The result holds at least one byte, which
// Split relies on to move forward after each match.
std::string StringConvertManager::SeparatorText(char16_t separator) {
    std::string out;
    auto c = static_cast<std::uint32_t>(separator);
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The high bits go into the lead byte and the low six into the continuation byte: 0xA7
        // gives 0xC2 (0xC0 | 2), then 0xA7 (0x80 | 0x27).
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Splits the unit into four, six and six bits: 0x20AC gives 0xE2, 0x82, 0xAC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::vector<std::string> StringConvertManager::Split(const std::string& text, char16_t separator) {
    const std::string mark = SeparatorText(separator);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(mark, start);
        if (at == std::string::npos) {
            // The tail after the last mark counts even when empty, so n marks give n + 1 pieces.
            pieces.push_back(text.substr(start));
            return pieces;
        }
        // For "a||b" cut at '|', this adds "a" (0 to 1) and an empty piece at 2; the tail from 3
        // is "b".
        pieces.push_back(text.substr(start, at - start));
        start = at + mark.size();
    }
}

// The template body lives in this source file, so only code here can instantiate it.
template <class T, class F>
std::string StringConvertManager::Join(const std::vector<T>& list, F&& encode) const {
    const std::string mark = SeparatorText(_defaultSeparator);
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += mark;
        out += encode(list[i]);
    }
    return out;
}

// StringToBool compares with this exact "1", so the two must change together.
std::string StringConvertManager::BoolToString(bool value) const {
    return value ? "1" : "0";
}

// The space must stay different from the list separator, or a list of vectors could not be cut
// back into items.
std::string StringConvertManager::Vector2ToString(engine::Vector2 value) const {
    return FormatFloat(value.x) + " " + FormatFloat(value.y);
}

std::string StringConvertManager::Vector3ToString(engine::Vector3 value) const {
    return FormatFloat(value.x) + " " + FormatFloat(value.y) + " " + FormatFloat(value.z);
}

std::string StringConvertManager::QuaternionToString(engine::Quaternion value) const {
    return FormatFloat(value.x) + " " + FormatFloat(value.y) + " " + FormatFloat(value.z) + " " +
           FormatFloat(value.w);
}

std::string StringConvertManager::IStringableToString(const IStringable& value) const {
    return value.ConvertToString();
}

std::string StringConvertManager::BoolListToString(const std::vector<bool>& list) const {
    return Join(list, [this](bool v) { return BoolToString(v); });
}

std::string StringConvertManager::IntListToString(const std::vector<std::int32_t>& list) const {
    return Join(list, [](std::int32_t v) { return FormatInt(v); });
}

std::string StringConvertManager::FloatListToString(const std::vector<float>& list) const {
    return Join(list, [](float v) { return FormatFloat(v); });
}

std::string StringConvertManager::Vector2ListToString(const std::vector<engine::Vector2>& list) const {
    return Join(list, [this](engine::Vector2 v) { return Vector2ToString(v); });
}

std::string StringConvertManager::Vector3ListToString(const std::vector<engine::Vector3>& list) const {
    return Join(list, [this](engine::Vector3 v) { return Vector3ToString(v); });
}

std::string StringConvertManager::QuaternionListToString(const std::vector<engine::Quaternion>& list) const {
    return Join(list, [this](engine::Quaternion v) { return QuaternionToString(v); });
}

std::string StringConvertManager::StringListToString(const std::vector<std::string>& list) const {
    return Join(list, [](const std::string& v) { return v; });
}

// Every pointer is dereferenced unchecked, so none may be null.
std::string StringConvertManager::IStringableListToString(const std::vector<const IStringable*>& list) const {
    // Must come before the separator is read: front() on an empty vector is undefined.
    if (list.empty()) return "";
    // Only the first record's separator counts, whatever the others say.
    const std::string mark = SeparatorText(list.front()->SeparatorForArrays);
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += mark;
        out += list[i]->ConvertToString();
    }
    return out;
}

bool StringConvertManager::StringToBool(const std::string& text) const {
    return text == "1";
}

float StringConvertManager::StringToFloat(const std::string& text) const {
    std::string pointed = text;
    // Lets "1,5" read as 1.5; the parser gets the pointed copy.
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return engine::NumberText::ParseFloat(pointed).value_or(0.0f);
}

engine::Vector2 StringConvertManager::StringToVector2(const std::string& text) const {
    auto pieces = Split(text, u' ');
    // Too few pieces reject the whole vector rather than filling in part of it; pieces after the
    // second are ignored. A doubled space makes an empty piece, so "1  2" reads as (1, 0).
    if (pieces.size() < 2) return engine::Vector2(0);
    return {StringToFloat(pieces[0]), StringToFloat(pieces[1])};
}

engine::Vector3 StringConvertManager::StringToVector3(const std::string& text) const {
    auto pieces = Split(text, u' ');
    if (pieces.size() < 3) return engine::Vector3(0);
    return {StringToFloat(pieces[0]), StringToFloat(pieces[1]), StringToFloat(pieces[2])};
}

engine::Quaternion StringConvertManager::StringToQuaternion(const std::string& text) const {
    auto pieces = Split(text, u' ');
    // Identity rather than four zeros, since a zero quaternion is not a rotation.
    if (pieces.size() < 4) return engine::Math::Identity();
    return engine::Math::QuaternionXYZW(StringToFloat(pieces[0]), StringToFloat(pieces[1]),
                                        StringToFloat(pieces[2]), StringToFloat(pieces[3]));
}

namespace {
// Gives exactly one item per piece, in order. T appears in no parameter, so callers must name it.
template <class T, class F>
std::vector<T> DecodeEach(const std::vector<std::string>& pieces, F&& decode) {
    std::vector<T> out;
    out.reserve(pieces.size());
    for (const std::string& piece : pieces)
        out.push_back(decode(piece));
    return out;
}
}  // namespace

std::vector<bool> StringConvertManager::StringToBoolList(const std::string& text) const {
    return DecodeEach<bool>(Split(text, _defaultSeparator),
                            [this](const std::string& p) { return StringToBool(p); });
}

// A bad piece keeps its place as 0 instead of being dropped, so later items hold their index:
// "7|x|9" gives 7, 0, 9.
std::vector<std::int32_t> StringConvertManager::StringToIntList(const std::string& text) const {
    return DecodeEach<std::int32_t>(Split(text, _defaultSeparator), [](const std::string& p) {
        return engine::NumberText::ParseInt32(p).value_or(0);
    });
}

std::vector<float> StringConvertManager::StringToFloatList(const std::string& text) const {
    return DecodeEach<float>(Split(text, _defaultSeparator),
                             [this](const std::string& p) { return StringToFloat(p); });
}

// Cuts at the list separator first and at spaces second: "1 2|3 4" becomes "1 2" and "3 4", then
// (1, 2) and (3, 4).
std::vector<engine::Vector2> StringConvertManager::StringToVector2List(const std::string& text) const {
    return DecodeEach<engine::Vector2>(Split(text, _defaultSeparator),
                                       [this](const std::string& p) { return StringToVector2(p); });
}

std::vector<engine::Vector3> StringConvertManager::StringToVector3List(const std::string& text) const {
    return DecodeEach<engine::Vector3>(Split(text, _defaultSeparator),
                                       [this](const std::string& p) { return StringToVector3(p); });
}

std::vector<engine::Quaternion> StringConvertManager::StringToQuaternionList(const std::string& text) const {
    return DecodeEach<engine::Quaternion>(Split(text, _defaultSeparator),
                                          [this](const std::string& p) { return StringToQuaternion(p); });
}

// Pieces are already the items, empty ones included: "a||" gives "a" and two empty strings.
std::vector<std::string> StringConvertManager::StringToStringList(const std::string& text) const {
    return Split(text, _defaultSeparator);
}
