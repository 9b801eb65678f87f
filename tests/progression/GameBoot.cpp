/*
 * Sets up the game's start for tests without scene files, from the real catalogue and objects
 * built in code. Start calls Install, which turns the catalogue's scene names into a build list,
 * and then loads the first scene; loading runs BuildRoot, which creates the managers and windows
 * and fills the fields that tests read. Those fields are therefore set only once a scene holding
 * the root has been loaded. The scene builders capture this object, so it must outlive their use
 * by the runtime.
 */
#include "progression/GameBoot.h"

#include "content/catalogue/CatalogueLoader.h"
#include "foundation/ConfigSystem.h"
#include "foundation/GlobalManager.h"
#include "foundation/ManagersSystem.h"
#include "foundation/StringConvertManager.h"
#include "foundation/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"

namespace progression_testing {

GameBoot::GameBoot(std::vector<std::string> scenes)
    : catalogue(content::CatalogueLoader::Load(testing_support::SourceDir() / "assets" / "catalogue")) {
    // An empty list keeps the scenes that the catalogue was loaded with.
    if (!scenes.empty()) catalogue.scenes->_scenes = std::move(scenes);
}

void GameBoot::BuildRoot() {
    // A second root destroys itself; the fields keep naming the first one.
    bool first = !levels;
    auto* root = engine::GameObject::Create("GlobalManager");
    root->AddComponent<GlobalManager>();
    auto* managers = root->AddComponent<ManagersSystem>();
    auto* configs = root->AddComponent<ConfigSystem>();
    auto* ui = root->AddComponent<UIManager>();
    configs->_configs = catalogue.Configs();

    auto* canvas = engine::GameObject::Create("Windows", root->transform());
    ui->_parentForWindows = &canvas->transform();
    auto* loadingObject = engine::GameObject::Create("LoadingWindow", canvas->transform());
    auto* loadingWindow = loadingObject->AddComponent<LoadingWindow>();
    auto* lobbyObject = engine::GameObject::Create("LobbyWindow", canvas->transform());
    auto* lobbyWindow = lobbyObject->AddComponent<LobbyWindow>();
    // The lobby starts hidden, while the loading window stays active.
    lobbyObject->SetActive(false);

    auto* holder = engine::GameObject::Create("Managers", root->transform());
    auto* converter = holder->AddComponent<StringConvertManager>();
    auto* resources = holder->AddComponent<ResourceManager>();
    auto* playerData = holder->AddComponent<PlayerDataManager>();
    auto* levelsManager = holder->AddComponent<LevelsManager>();
    auto* audio = engine::GameObject::Create("Audio", root->transform());
    auto* source = audio->AddComponent<engine::AudioSource>();
    auto* audioManager = audio->AddComponent<AudioManager>();
    audioManager->_audioSource = source;
    managers->_managers = {converter, resources, playerData, levelsManager};
    if (!first) return;
    loading = loadingWindow;
    lobby = lobbyWindow;
    wallet = resources;
    inventory = playerData;
    levels = levelsManager;
    sound = audioManager;
}

void GameBoot::Install(testing_support::TestWorld& world) {
    // Boot must stay at index 0: Start loads it by that number and OpenScene recognises it by it.
    // The tutorial follows at 1 and the catalogue's scenes from 2 on.
    std::vector<engine::SceneEntry> list{{"Boot", [this] { BuildRoot(); }}};
    auto level = [](const std::string& name) {
        return engine::SceneEntry{name,
                                  [] { engine::GameObject::Create("Level")->AddComponent<LevelMarker>(); }};
    };
    list.push_back(level(catalogue.scenes->TutorialScene()));
    for (const std::string& name : catalogue.scenes->Scenes())
        list.push_back(level(name));
    world.runtime.SetBuildList(std::move(list));
}

void GameBoot::Start(testing_support::TestWorld& world, const std::string& firstScene) {
    Install(world);
    if (firstScene != "Boot") {
        // Started from a level scene: that scene holds the root with everything the flow needs.
        auto list = world.runtime.buildList();
        int index = world.runtime.BuildIndexOf(firstScene);
        // Copied out before the entry is replaced, since a wrapper that looked its builder up in
        // the list would call itself. Loading this scene again builds another root, the case
        // BuildRoot returns early for.
        auto build = list[static_cast<std::size_t>(index)].build;
        list[static_cast<std::size_t>(index)].build = [this, build] {
            build();
            BuildRoot();
        };
        world.runtime.SetBuildList(std::move(list));
        world.runtime.LoadSceneNow(index);
        return;
    }
    world.runtime.LoadSceneNow(0);
}

std::string GameBoot::OpenScene() {
    engine::Scene scene = engine::SceneManager::GetActiveScene();
    // Boot counts as no open level and gives an empty name.
    return scene.buildIndex() == 0 ? "" : scene.name();
}

}  // namespace progression_testing
