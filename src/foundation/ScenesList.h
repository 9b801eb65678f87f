#pragma once

#include <string>
#include <vector>

#include "foundation/BaseConfig.h"

/// The level scenes in play order and the tutorial level scene, by name.
class ScenesList final : public BaseConfig {
public:
    // Authored.
    std::vector<std::string> _scenes;
    std::string _tutorialScene;

    /// Level scenes in play order; indexed by the level index.
    const std::vector<std::string>& Scenes() const { return _scenes; }
    const std::string& TutorialScene() const { return _tutorialScene; }
};
