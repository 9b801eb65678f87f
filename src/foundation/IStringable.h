#pragma once

#include <string>

/// A record that turns itself into text and back, for lists kept in the preference store.
/// Implementations need a public constructor without arguments that sets `SeparatorForArrays`: list
/// decoding creates records with it.
class IStringable {
public:
    virtual ~IStringable() = default;

    /// The character placed between records of this type in a list.
    char16_t SeparatorForArrays = u'*';

    virtual std::string ConvertToString() const = 0;
    /// Overwrites the record's fields from its text; throws StringParseError for text it cannot read.
    virtual void FillFromString(const std::string& text) = 0;
};
