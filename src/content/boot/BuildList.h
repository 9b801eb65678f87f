#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/boot/GameContent.h"
#include "platform/core/Scene.h"

namespace content {

struct BuildListOptions {
    /// A level scene that, when opened, carries the persistent root itself: the game started from
    /// that scene instead of the boot scene (level progression's editor mode).
    std::string startScene;
    /// Runs `startScene` in calibration: its enemy's hit range is left unmeasured and its angle
    /// sweep reaches 60 degrees.
    bool calibrate = false;
    /// The first level scene opened starts making every sound effect on a worker, so that the duel's
    /// first sounds are not made on the game's thread as they play; the lobby holds none of them.
    bool makeSoundsAhead = false;
};

/// The game's scenes: 0 the boot scene, then the tutorial, then the level scenes in the scene
/// list's order, each named as the scene list names it.
std::vector<engine::SceneEntry> BuildList(const std::shared_ptr<const GameContent>& content,
                                          const BuildListOptions& options = {});

}  // namespace content
