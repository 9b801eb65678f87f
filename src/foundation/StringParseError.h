#pragma once

#include <stdexcept>
#include <string>

/// Raised by a record decoder for text that does not follow the record's format.
class StringParseError : public std::runtime_error {
public:
    explicit StringParseError(const std::string& what) : std::runtime_error(what) {}
};
