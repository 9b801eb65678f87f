#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class AnimationClip;
class AnimatorController;
}  // namespace engine

// Private to the animation facility: the only place that knows the JSON layout of clips and controllers.
namespace engine::animation_json {

/// Reads a whole file; on failure `error` names the file and the reason.
bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error);
bool ReadClip(std::string_view text, std::string_view source, AnimationClip& clip, std::string& error);
bool ReadController(std::string_view text, std::string_view source, const std::filesystem::path& clipFolder,
                    AnimatorController& controller, std::string& error);

}  // namespace engine::animation_json
