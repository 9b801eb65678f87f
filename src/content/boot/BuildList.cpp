/*
 * Turns the loaded content into the ordered list of scenes, each a name paired with a function
 * that builds the scene once it is opened. Those functions keep the content through a shared
 * pointer, so it lives at least as long as the list. The entry named as the start scene also
 * builds the persistent root, and it alone can run in calibration.
 */
#include "content/boot/BuildList.h"

#include <algorithm>

#include "content/boot/BootScene.h"
#include "content/levels/LevelSceneBuilder.h"
#include "content/sounds/GameSounds.h"
#include "platform/core/Log.h"

namespace content {
namespace {

engine::SceneEntry LevelEntry(const std::shared_ptr<const GameContent>& content, const std::string& name,
                              const BuildListOptions& options) {
    bool start = name == options.startScene;
    bool calibrate = start && options.calibrate;
    // The needed option values are copied in, because `options` is a reference that may be gone by
    // the time the scene opens.
    return {name, [content, name, start, calibrate, sounds = options.makeSoundsAhead] {
                if (start) BootScene::Build(content, true);
                if (sounds) StartMakingGameSounds();
                const LevelData* level = content->Level(name);
                if (!level) {
                    engine::Log::Error("Level scene '" + name + "' has no level data");
                    return;
                }
                LevelSceneAssets assets{content->duel, content->catalogue.joystick};
                if (!calibrate) {
                    LevelSceneBuilder::Build(*level, assets);
                    return;
                }
                LevelData sweep = *level;
                // The shared level data is read-only, so the sweep is widened on a copy. A top
                // angle of 45 becomes 60, while 75 stays 75.
                sweep.enemyAim.angleRange.y = std::max(sweep.enemyAim.angleRange.y, 60.0f);
                LevelSceneBuilder::Build(sweep, assets, true);
            }};
}

}  // namespace

std::vector<engine::SceneEntry> BuildList(const std::shared_ptr<const GameContent>& content,
                                          const BuildListOptions& options) {
    std::vector<engine::SceneEntry> list{{BootScene::kName, [content] { BootScene::Build(content); }}};
    list.push_back(LevelEntry(content, content->catalogue.scenes->TutorialScene(), options));
    for (const std::string& name : content->catalogue.scenes->Scenes())
        list.push_back(LevelEntry(content, name, options));
    // A level not yet in the scene list can still be started on its own.
    bool listed =
        std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.name == options.startScene; });
    if (!options.startScene.empty() && !listed && content->Level(options.startScene))
        list.push_back(LevelEntry(content, options.startScene, options));
    return list;
}

}  // namespace content
