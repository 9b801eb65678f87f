#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::DataFile {

/// Whether the authored path `relative` stays inside the folder it is read from: not empty, not
/// absolute, no ".." part. `error` says why not.
bool StaysInside(const std::string& relative, std::string& error);

}  // namespace engine::DataFile
