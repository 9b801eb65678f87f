#pragma once

#include <memory>
#include <vector>

#include "foundation/ArcherSkinsConfig.h"
#include "foundation/ArrowsConfig.h"
#include "foundation/BaseConfig.h"
#include "foundation/BowSkinsConfig.h"
#include "foundation/EffectsConfig.h"
#include "foundation/JoystickSO.h"
#include "foundation/ScenesList.h"

namespace content {

/// The configuration assets of the game, loaded once and read-only for the whole run.
struct Catalogue {
    std::shared_ptr<ArrowsConfig> arrows;
    std::shared_ptr<EffectsConfig> effects;
    std::shared_ptr<ArcherSkinsConfig> archerSkins;
    std::shared_ptr<BowSkinsConfig> bowSkins;
    std::shared_ptr<ScenesList> scenes;
    std::shared_ptr<JoystickSO> joystick;

    /// Every asset, in the order a configuration registry lists them.
    std::vector<std::shared_ptr<BaseConfig>> Configs() const {
        return {arrows, effects, archerSkins, bowSkins, scenes, joystick};
    }
};

}  // namespace content
