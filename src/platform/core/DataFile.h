#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::DataFile {

/// The largest data file (level, catalogue, animation) read: 4 MiB, far above any we author.
constexpr std::uintmax_t kMaxBytes = 4u << 20;

/// Reads a whole data file into `text`. Refuses, with `error` naming the file and the problem, what
/// is missing, not a regular file (a folder, a device, a pipe) or larger than `maxBytes`.
bool Read(const std::filesystem::path& file, std::string& text, std::string& error,
          std::uintmax_t maxBytes = kMaxBytes);

/// Whether the authored path `relative` stays inside the folder it is read from: not empty, not
/// absolute, no ".." part. `error` says why not.
bool StaysInside(const std::string& relative, std::string& error);

}  // namespace engine::DataFile
