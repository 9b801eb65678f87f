#pragma once

#include <stdexcept>
#include <string>

/// Thrown by a keyed configuration asked for a value it has no record of, after the error has been
/// logged. The operation that asked is abandoned; nothing in the game recovers a record.
class MissingCatalogueRecord : public std::out_of_range {
public:
    explicit MissingCatalogueRecord(const std::string& what) : std::out_of_range(what) {}
};
