#pragma once

#include <memory>

#include "content/levels/LevelData.h"
#include "content/prefabs/DuelAssets.h"
#include "foundation/JoystickSO.h"

namespace content {

/// What every level scene shares besides its own data.
struct LevelSceneAssets {
    DuelAssets duel;
    /// The joystick's radii (the catalogue's asset); defaults when null.
    std::shared_ptr<const JoystickSO> joystick;
};

/// Builds one level scene from its data, inside the scene builder of the build list: the level
/// registries (created first, holding the level controller and the joystick), the stage (terrain,
/// borders, rocks, patrolling obstacles), the two archers from the archer prefab, the cameras, the
/// joystick canvas and, in the tutorial level, the aim tutorial. With `calibrate` the enemy's hit
/// range is left unmeasured, so the level runs the calibration loop instead of a duel.
class LevelSceneBuilder {
public:
    static void Build(const LevelData& level, const LevelSceneAssets& assets, bool calibrate = false);

    /// Name of the scene object holding the joystick's touch area.
    static constexpr const char* kJoystickName = "JoyStick";
};

}  // namespace content
