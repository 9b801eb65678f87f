#pragma once

#include <stdexcept>
#include <string>

namespace content {

/// Authored catalogue data that cannot be used: the message names the file, the entry and the
/// problem. Start-up stops on it.
class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace content
