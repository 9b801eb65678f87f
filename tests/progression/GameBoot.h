#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/catalogue/Catalogue.h"
#include "foundation/AudioManager.h"
#include "foundation/BasicWindow.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "support/TestWorld.h"

namespace progression_testing {

// Windows as the progression sees them: reached by the names of their types.
class LoadingWindow : public BasicWindow {
public:
    int shows = 0, hides = 0;
    void Show(float time) override {
        ++shows;
        BasicWindow::Show(time);
    }
    void Hide(float time) override {
        ++hides;
        BasicWindow::Hide(time);
    }
};
class LobbyWindow : public BasicWindow {
public:
    int shows = 0;
    void Show(float time) override {
        ++shows;
        BasicWindow::Show(time);
    }
};

// A marker in every level scene: which scene is open.
class LevelMarker : public engine::Behaviour {};

/// The game's boot scene as the live flow needs it (persistent root, the three registries, the
/// managers, the loading and lobby windows), the tutorial scene and the catalogue's level scenes.
/// The preference store must be opened before `Start`.
struct GameBoot {
    content::Catalogue catalogue;
    engine::Ref<LevelsManager> levels;
    engine::Ref<ResourceManager> wallet;
    engine::Ref<PlayerDataManager> inventory;
    engine::Ref<AudioManager> sound;
    engine::Ref<LoadingWindow> loading;
    engine::Ref<LobbyWindow> lobby;

    /// Loads the authored catalogue; `scenes`, when given, replaces its level scene list.
    explicit GameBoot(std::vector<std::string> scenes = {});

    /// Sets the build list: 0 "Boot", then "Tutorial", then the level scenes. With a level scene
    /// named in `firstScene`, that scene is opened first and carries the persistent root itself
    /// (the game started from a level scene).
    void Install(testing_support::TestWorld& world);
    void Start(testing_support::TestWorld& world, const std::string& firstScene = "Boot");

    /// The name of the open level scene ("" for the boot scene).
    static std::string OpenScene();

private:
    void BuildRoot();
};

}  // namespace progression_testing
