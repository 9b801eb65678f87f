/*
 * Drives a level manager over small scenes that hold one marker object each, and checks what it
 * stores, which scene it loads, and in what order and time. LevelWorld registers the scenes, with
 * the boot scene at index 0 creating the manager; Boot loads that scene and subscribes handlers
 * that count the finish events and note their time. The boot scene stays loaded while content
 * scenes come and go beside it. Preferences a test relies on have to be set before Boot, where the
 * manager picks them up.
 */
#include "older_framework/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OlderWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace {

using Orvane::LevelManager;
using Orvane::LevelPreset;
namespace P = engine::Preferences;
namespace SM = engine::SceneManager;

constexpr float kFrame = 1.0f / 60.0f;

// Puts all battles into one map. With no names the map still exists but has no levels, and a lobby
// name outside the build list gives a scene that cannot be loaded.
std::shared_ptr<LevelPreset> Preset(std::vector<std::string> battles, std::string lobby = "Lobby") {
    auto preset = std::make_shared<LevelPreset>();
    preset->Tutor.SceneName = "Tutor";
    preset->LobbyScene.SceneName = std::move(lobby);
    LevelPreset::LevelMap map;
    map.Name = "First";
    for (auto& name : battles)
        map.Levels.push_back({name, true});
    preset->Maps.push_back(map);
    return preset;
}

engine::SceneEntry Marker(std::string name) {
    return {name, [name] { engine::GameObject::Create(name + " marker"); }};
}

// A boot scene with a level manager over four small content scenes.
class LevelWorld : public older_test::OlderWorld {
public:
    explicit LevelWorld(std::shared_ptr<LevelPreset> preset = Preset({"Arena"})) {
        runtime.SetBuildList({{"Boot",
                               [preset] {
                                   auto* levels =
                                       engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
                                   levels->_levelPreset = preset;
                               }},
                              Marker("Lobby"),
                              Marker("Tutor"),
                              Marker("Arena"),
                              Marker("Canyon")});
    }

    LevelManager* Boot() {
        runtime.LoadSceneNow(0);
        // The manager exists only once the boot scene is built, so the subscriptions come after
        // the load. The handlers capture `this`, so the world must stay where it is.
        LevelManager* levels = LevelManager::Instance();
        levels->EventFinishLoading.Subscribe([this] {
            ++loaded;
            loadedAt = engine::Time::time();
            // Noted inside the handler, which lets a test tell that the new scene was already
            // active when the event came.
            activeAtLoad = SM::GetActiveScene().name();
        });
        levels->EventFinishUnloading.Subscribe([this] {
            ++unloaded;
            unloadedAt = engine::Time::time();
        });
        return levels;
    }

    bool IsLoaded(const std::string& name) { return SM::GetSceneByName(name).isLoaded(); }

    int loaded = 0;
    int unloaded = 0;
    float loadedAt = -1;
    float unloadedAt = -1;
    std::string activeAtLoad;
};

TEST(OlderLevelManagerData, ReadsTheStoredNumbers) {
    struct Case {
        std::optional<int> level, map, global;
        int wantLevel, wantMap, wantGlobal;
    };
    // A negative level or global number is read as 0: -4, 1, -1 becomes 0, 1, 0.
    // GlobalCurrentLevel counts from one, so a stored 7 is reported as 8.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 0, 0, 0},
        {5, std::nullopt, std::nullopt, 0, 0, 0},  // no map resets the level too
        {3, 2, 7, 3, 2, 7},
        {-4, 1, -1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        LevelWorld world;
        if (c.level) P::SetInt("CURRENT_LEVEL_ID", *c.level);
        if (c.map) P::SetInt("CURRENT_MAP_ID", *c.map);
        if (c.global) P::SetInt("GLOBAL_LEVEL_ID", *c.global);
        LevelManager* levels = world.Boot();
        EXPECT_EQ(levels->_currentLevel, c.wantLevel);
        EXPECT_EQ(levels->_currentMap, c.wantMap);
        EXPECT_EQ(levels->_globalLevelNumber, c.wantGlobal);
        EXPECT_EQ(levels->GlobalCurrentLevel(), c.wantGlobal + 1);
    }
}

TEST(OlderLevelManagerData, StoresTheNumbersOnlyWhenTheApplicationPausesOrQuits) {
    LevelWorld world;
    LevelManager* levels = world.Boot();
    levels->IncreaseLevelByOne();
    EXPECT_EQ(levels->_currentLevel, 1);
    EXPECT_EQ(levels->GlobalCurrentLevel(), 2);
    EXPECT_FALSE(P::HasKey("GLOBAL_LEVEL_ID"));

    // The `false` notification is enough to store the numbers. The one increase raised both the
    // level and the global number; the map stays 0.
    world.runtime.NotifyApplicationPause(false);
    EXPECT_EQ(P::GetInt("CURRENT_LEVEL_ID", -9), 1);
    EXPECT_EQ(P::GetInt("CURRENT_MAP_ID", -9), 0);
    EXPECT_EQ(P::GetInt("GLOBAL_LEVEL_ID", -9), 1);

    levels->IncreaseLevelByOne();
    world.runtime.Quit();
    engine::PreferenceStore disk;
    ASSERT_TRUE(disk.Open(world.storePath()));
    EXPECT_EQ(disk.GetInt("GLOBAL_LEVEL_ID", -9), 2);
}

TEST(OlderLevelManagerLoading, LoadsAdditivelyAndActivatesAfterAFurtherPause) {
    LevelWorld world;
    LevelManager* levels = world.Boot();
    levels->LoadTutor();

    float tutorBuiltAt = -1;
    for (int frame = 0; frame < 60 && world.loaded == 0; ++frame) {
        world.RunFrames(1);
        if (tutorBuiltAt < 0 && world.IsLoaded("Tutor")) tutorBuiltAt = engine::Time::time();
        if (world.loaded == 0) {
            EXPECT_NE(SM::GetActiveScene().name(), "Tutor");
        }
    }

    ASSERT_EQ(world.loaded, 1);
    EXPECT_TRUE(world.IsLoaded("Boot"));
    EXPECT_EQ(world.activeAtLoad, "Tutor");
    EXPECT_EQ(levels->SceneName(), "Tutor");
    // The pause is 0.2 s, plus at most two frames of 1/60 s, about 0.233 s in all; 1e-4 absorbs
    // float rounding.
    EXPECT_GE(world.loadedAt - tutorBuiltAt, 0.2f - 1e-4f);
    EXPECT_LE(world.loadedAt - tutorBuiltAt, 0.2f + 2 * kFrame);
    world.RunFor(1);
    EXPECT_EQ(world.loaded, 1);
    EXPECT_EQ(world.unloaded, 0);
}

TEST(OlderLevelManagerLoading, UnloadsTheBattleBeforeLoadingTheLobby) {
    LevelWorld world;
    LevelManager* levels = world.Boot();
    levels->LoadNextLevel();
    ASSERT_TRUE(world.RunUntil([&] { return world.loaded == 1; }, 2));
    ASSERT_EQ(levels->SceneName(), "Arena");
    // Set back so that the loop below waits for the lobby and not for the arena's event.
    world.loaded = 0;

    float requestedAt = engine::Time::time();
    levels->LoadLobby();
    float arenaGoneAt = -1;
    float lobbyBuiltAt = -1;
    for (int frame = 0; frame < 120 && world.loaded == 0; ++frame) {
        world.RunFrames(1);
        float now = engine::Time::time();
        if (arenaGoneAt < 0 && !world.IsLoaded("Arena")) arenaGoneAt = now;
        if (lobbyBuiltAt < 0 && world.IsLoaded("Lobby")) {
            lobbyBuiltAt = now;
            EXPECT_GE(arenaGoneAt, 0) << "the lobby came before the battle was gone";
        }
    }

    ASSERT_EQ(world.loaded, 1);
    ASSERT_EQ(world.unloaded, 1);
    // The steps follow one another: the arena is gone 0.1 s after the request, its event comes
    // within a frame, and the lobby's finish event comes 0.2 s after that scene is built.
    EXPECT_GE(arenaGoneAt - requestedAt, 0.1f - 1e-4f);
    EXPECT_LE(arenaGoneAt - requestedAt, 0.1f + 2 * kFrame);
    EXPECT_LE(world.unloadedAt - arenaGoneAt, kFrame + 1e-4f);
    EXPECT_GE(world.loadedAt - lobbyBuiltAt, 0.2f - 1e-4f);
    EXPECT_LE(world.loadedAt - lobbyBuiltAt, 0.2f + 2 * kFrame);
    EXPECT_EQ(world.activeAtLoad, "Lobby");
    EXPECT_EQ(levels->SceneName(), "Lobby");
    EXPECT_TRUE(world.IsLoaded("Boot"));

    world.RunFor(1);
    EXPECT_EQ(world.loaded, 1);
    EXPECT_EQ(world.unloaded, 1);
    // The one subscriber left is the world's own from Boot.
    EXPECT_EQ(levels->EventFinishUnloading.Count(), 1u) << "the reload step unsubscribed itself";
}

TEST(OlderLevelManagerLoading, PicksBattlesFromTheFirstMap) {
    {
        LevelWorld world(Preset({"Arena"}));
        LevelManager* levels = world.Boot();
        // `loaded` is not reset between loads, so the i-th wait expects i. With a single level the
        // same scene is loaded again each time.
        for (int i = 1; i <= 3; ++i) {
            levels->LoadNextLevel();
            ASSERT_TRUE(world.RunUntil([&] { return world.loaded == i; }, 2));
            EXPECT_EQ(levels->SceneName(), "Arena");
        }
    }
    LevelWorld world(Preset({"Arena", "Canyon"}));
    LevelManager* levels = world.Boot();
    // The order of the picks is left open: the test asks only that both names come up within 12
    // loads.
    std::vector<std::string> seen;
    for (int i = 1; i <= 12; ++i) {
        levels->LoadNextLevel();
        ASSERT_TRUE(world.RunUntil([&] { return world.loaded == i; }, 2));
        seen.push_back(levels->SceneName());
        EXPECT_EQ(SM::sceneCount(), 2) << "boot and one content scene";
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Arena"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Canyon"), seen.end());
}

TEST(OlderLevelManagerLoading, ReportsMissingScenesAndLevelsWithoutLoading) {
    auto noLevels = Preset({}, "Nowhere");
    LevelWorld world(noLevels);
    LevelManager* levels = world.Boot();

    // An empty map is reported within the call itself; the unknown lobby gets a second to load and
    // still raises no event. The scene name stays empty and only the boot scene is there.
    levels->LoadNextLevel();
    EXPECT_TRUE(world.log.Contains("no level in its first map"));
    levels->LoadLobby();
    world.RunFor(1);

    EXPECT_TRUE(world.log.Contains("Nowhere"));
    EXPECT_EQ(world.loaded, 0);
    EXPECT_EQ(levels->SceneName(), "");
    EXPECT_EQ(SM::sceneCount(), 1);
}

}  // namespace
