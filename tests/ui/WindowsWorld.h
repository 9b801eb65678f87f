#pragma once

#include <string>
#include <vector>

#include "content/catalogue/Catalogue.h"
#include "content/prefabs/DuelAssets.h"
#include "content/windows/WindowsLayout.h"
#include "foundation/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "support/TestWorld.h"

namespace ui_test {

/// The boot scene of the game as far as the windows need it: the persistent root with the registries,
/// the wallet, the inventory, level progression, the sound setting, the real catalogue and every
/// window on the windows canvas; the level scenes of the catalogue's scene list are empty. The store
/// is in memory: seed it (and edit `catalogue`) before `Boot`.
class WindowsWorld {
public:
    explicit WindowsWorld(int screenWidth = 720, int screenHeight = 1280);

    /// Level scenes hold the player's and the enemy's archers from their real prefabs (no referee).
    void WithArchers();

    /// Loads the boot scene and runs until the publisher is ready and start-up has run.
    void Boot();

    testing_support::TestWorld world;
    content::Catalogue catalogue;
    content::DuelAssets assets;
    content::Windows windows;
    engine::Ref<ResourceManager> wallet;
    engine::Ref<PlayerDataManager> inventory;
    engine::Ref<LevelsManager> levels;
    engine::Ref<AudioManager> audio;

private:
    bool withArchers_ = false;
};

/// Whether `object` is shown (active in the hierarchy).
bool Shown(const engine::GameObject* object);

/// The descendant of `root` at the '/'-separated `path`, or fails the test.
engine::GameObject& Find(engine::Component& root, const std::string& path);

/// Presses and releases the pointer at the centre of `target` on screen, as a finger would, after
/// the layout has run. Fails the test (and taps nothing) when something else would take the press.
void Tap(engine::GameObject& target);
void Tap(engine::Component& root, const std::string& path);

/// The texts under `root` that are shown and would not fit their boxes: a line takes
/// max(0.6 x size per character, the UI font's measure) in width and the size in height.
std::vector<std::string> TextsThatDoNotFit(engine::GameObject& root);
/// The pairs of shown objects among `pieces` whose screen rectangles overlap.
std::vector<std::string> Overlaps(const std::vector<engine::GameObject*>& pieces);
/// The shown graphics under `root` that reach outside the screen.
std::vector<std::string> GraphicsOffScreen(engine::GameObject& root);

}  // namespace ui_test
