#pragma once

#include <stdexcept>
#include <string>

namespace content {

/// An authored level that cannot be used: the message names the file, the entry and the problem.
class LevelError : public std::runtime_error {
public:
    explicit LevelError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace content
