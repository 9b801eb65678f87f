/*
 * Loads the authored data in one pass and refuses to return it incomplete. The catalogue comes
 * first, because the icons are read from its entries and its scene list decides which levels must
 * exist. The level files are then read into a map, and the scene names are checked against that
 * map last.
 */
#include "content/boot/GameContent.h"

#include <stdexcept>

#include "content/catalogue/CatalogueLoader.h"
#include "content/levels/LevelError.h"
#include "content/levels/LevelLoader.h"
#include "content/prefabs/EffectPrefabs.h"
#include "platform/files/AssetFiles.h"

namespace content {

std::shared_ptr<const GameContent> GameContent::Load(const std::filesystem::path& assetsRoot) {
    auto content = std::make_shared<GameContent>();
    content->catalogue = CatalogueLoader::Load(CatalogueLoader::DefaultFolder(assetsRoot), EffectVfxByName);
    content->icons = ReadCatalogueIcons(content->catalogue, assetsRoot);
    content->duel = DuelAssets::Load(assetsRoot);
    if (!content->duel.Complete())
        throw LevelError((assetsRoot / "animation").string() +
                         ": the archer or obstacle animator cannot be read");
    // Every level file the asset index names is read, so that one can be tried before it joins the
    // scene list. Nothing is listed on disk: a phone's package assets cannot be.
    std::filesystem::path folder = LevelLoader::DefaultFolder(assetsRoot);
    std::vector<std::string> files;
    try {
        files = engine::AssetFiles::List(assetsRoot.string(), "levels", ".json");
    } catch (const std::runtime_error& e) {
        // Rethrown as a LevelError, the type callers are told to expect. Only the listing sits in
        // the try block, so errors from reading a level pass through unchanged.
        throw LevelError(e.what());
    }
    for (const auto& file : files) {
        LevelData level = LevelLoader::Load(file);
        // The key is the name inside the level data. If two files carry the same name, emplace
        // keeps the first.
        content->levels.emplace(level.name, std::move(level));
    }
    std::vector<std::string> names{content->catalogue.scenes->TutorialScene()};
    for (const std::string& scene : content->catalogue.scenes->Scenes())
        names.push_back(scene);
    for (const std::string& name : names)
        if (!content->Level(name))
            throw LevelError((folder / (name + ".json")).string() +
                             ": the scene list names this level but it is missing");
    return content;
}

// The pointer leads into the map, so it is valid only while this content is alive.
const LevelData* GameContent::Level(const std::string& sceneName) const {
    auto it = levels.find(sceneName);
    return it == levels.end() ? nullptr : &it->second;
}

}  // namespace content
