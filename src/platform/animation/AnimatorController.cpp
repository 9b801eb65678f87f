/*
 * Loads a controller from a file or from text and looks up its parameters and states by name. Load
 * reads the file and hands the text to Parse, which has the JSON reader fill a new controller.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/json/AnimationJson.h"
#include "platform/core/Log.h"

namespace engine {

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::filesystem::path& file) {
    std::string text, error;
    if (!animation_json::ReadFile(file, text, error)) {
        Log::Error(error);
        return nullptr;
    }
    // Clip paths are resolved against the folder of the controller file, not the working
    // directory.
    return Parse(text, file.string(), file.parent_path());
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    std::string_view source,
                                                                    const std::filesystem::path& clipFolder) {
    // Writable only while it is being filled; callers receive it as const. A failed read drops the
    // partly filled object.
    auto controller = std::make_shared<AnimatorController>();
    std::string error;
    if (!animation_json::ReadController(text, source, clipFolder, *controller, error)) {
        Log::Error(error);
        return nullptr;
    }
    return controller;
}

// With duplicate names the first match wins.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // Animator::Play relies on this range check before it indexes its own layers.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
