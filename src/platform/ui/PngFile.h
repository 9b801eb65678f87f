#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Texture2D.h"

namespace engine {

/// Reads a PNG file into a texture named `name` (rows bottom to top, as textures keep them). Returns
/// nullptr and says why in `error` when the file is missing or is not a readable PNG.
std::shared_ptr<Texture2D> ReadPng(const std::filesystem::path& path, std::string name, std::string& error);

/// The same from a PNG file's bytes, read by the caller; `what` names them in `error`.
std::shared_ptr<Texture2D> DecodePng(std::string_view bytes, std::string name, const std::string& what,
                                     std::string& error);

}  // namespace engine
