#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/IStringable.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// Encoders and decoders between values or lists and the text kept in the preference store. The
/// formats are part of the save format. Nothing is escaped: a string holding a separator splits
/// apart when decoded. Numbers use the fixed "en-US" culture; decoders also accept a comma as the
/// decimal mark. Only record decoders throw (StringParseError); every other decoder falls back to
/// false, 0, the zero vector or the identity rotation.
class StringConvertManager : public engine::Behaviour {
public:
    StringConvertManager() = default;

    // Encoders.
    std::string BoolToString(bool value) const;
    std::string Vector2ToString(engine::Vector2 value) const;
    std::string Vector3ToString(engine::Vector3 value) const;
    std::string QuaternionToString(engine::Quaternion value) const;
    std::string IStringableToString(const IStringable& value) const;
    std::string BoolListToString(const std::vector<bool>& list) const;
    std::string IntListToString(const std::vector<std::int32_t>& list) const;
    std::string FloatListToString(const std::vector<float>& list) const;
    std::string Vector2ListToString(const std::vector<engine::Vector2>& list) const;
    std::string Vector3ListToString(const std::vector<engine::Vector3>& list) const;
    std::string QuaternionListToString(const std::vector<engine::Quaternion>& list) const;
    std::string StringListToString(const std::vector<std::string>& list) const;
    /// Each record's text joined with the first record's `SeparatorForArrays`; "" for no records.
    std::string IStringableListToString(const std::vector<const IStringable*>& list) const;
    template <class T>
    std::string IStringableListToString(const std::vector<T>& list) const {
        std::vector<const IStringable*> records;
        records.reserve(list.size());
        for (const T& record : list)
            records.push_back(&record);
        return IStringableListToString(records);
    }

    // Decoders.
    /// True exactly for "1".
    bool StringToBool(const std::string& text) const;
    /// Commas read as decimal points; text that is not a plain decimal number gives 0.
    float StringToFloat(const std::string& text) const;
    engine::Vector2 StringToVector2(const std::string& text) const;
    engine::Vector3 StringToVector3(const std::string& text) const;
    /// x, y, z, w; fewer than four pieces give the identity rotation.
    engine::Quaternion StringToQuaternion(const std::string& text) const;
    template <class T>
    T StringToIStringable(const std::string& text) const {
        T record;
        record.FillFromString(text);
        return record;
    }
    std::vector<bool> StringToBoolList(const std::string& text) const;
    /// One item per piece, in order; a piece that is not a decimal 32-bit integer gives 0.
    std::vector<std::int32_t> StringToIntList(const std::string& text) const;
    std::vector<float> StringToFloatList(const std::string& text) const;
    std::vector<engine::Vector2> StringToVector2List(const std::string& text) const;
    std::vector<engine::Vector3> StringToVector3List(const std::string& text) const;
    std::vector<engine::Quaternion> StringToQuaternionList(const std::string& text) const;
    std::vector<std::string> StringToStringList(const std::string& text) const;
    /// One record per piece between `T().SeparatorForArrays`; "" is one record read from "". Any
    /// record that fails fails the whole list (StringParseError).
    template <class T>
    std::vector<T> StringToIStringableList(const std::string& text) const {
        char16_t separator = T().SeparatorForArrays;
        std::vector<T> records;
        for (const std::string& piece : Split(text, separator)) {
            T record;
            record.FillFromString(piece);
            records.push_back(std::move(record));
        }
        return records;
    }

    /// Pieces between every occurrence of `separator`, empty pieces kept: "" gives one empty piece.
    static std::vector<std::string> Split(const std::string& text, char16_t separator);
    /// The separator as UTF-8 text.
    static std::string SeparatorText(char16_t separator);

private:
    char16_t _defaultSeparator = u'|';

    template <class T, class F>
    std::string Join(const std::vector<T>& list, F&& encode) const;
};
