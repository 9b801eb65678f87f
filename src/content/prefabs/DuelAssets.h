#pragma once

#include <filesystem>
#include <memory>

#include "platform/animation/AnimatorController.h"

namespace content {

/// The data files the duel's prefabs need: the animator controllers of the archer skins and of the
/// moveable obstacle. Loaded once; the prefabs share them.
struct DuelAssets {
    std::shared_ptr<const engine::AnimatorController> archerController;
    std::shared_ptr<const engine::AnimatorController> obstacleController;

    /// Reads them from `assetsRoot`/animation. A file that cannot be read leaves its controller null
    /// (the animation system has logged why); `Complete` tells.
    static DuelAssets Load(const std::filesystem::path& assetsRoot);
    bool Complete() const { return archerController && obstacleController; }
};

}  // namespace content
