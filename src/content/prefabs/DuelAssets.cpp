/*
 * Joins fixed file names onto the assets root, loads both animator controllers in turn and returns
 * the pair without checking that either one loaded.
 */
#include "content/prefabs/DuelAssets.h"

namespace content {

DuelAssets DuelAssets::Load(const std::filesystem::path& assetsRoot) {
    DuelAssets assets;
    assets.archerController =
        engine::AnimatorController::Load(assetsRoot / "animation" / "archer.controller.json");
    assets.obstacleController =
        engine::AnimatorController::Load(assetsRoot / "animation" / "obstacle.controller.json");
    return assets;
}

}  // namespace content
