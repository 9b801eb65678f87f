#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/Texture2D.h"

namespace engine {

/// Reads a PNG file into a texture named `name` (rows bottom to top, as textures keep them). Returns
/// nullptr and says why in `error` when the file is missing or is not a readable PNG.
std::shared_ptr<Texture2D> ReadPng(const std::filesystem::path& path, std::string name, std::string& error);

}  // namespace engine
