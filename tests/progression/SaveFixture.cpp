/*
 * Produces the reference save and the entries expected from it. WriteFullGameState plays a fixed
 * series of purchases, wins and settings in a booted game, and FullGameStateEntries states the
 * outcome by hand, so the two have to be changed together. FixtureScenes sets the length of the
 * level list, which decides where the stored index wraps.
 */
#include "progression/SaveFixture.h"

#include "progression/GameBoot.h"

namespace progression_testing {

void WriteFullGameState(const std::filesystem::path& file) {
    testing_support::TestWorld world;
    engine::Preferences::Open(world.runtime, file);
    GameBoot boot(FixtureScenes());
    // Fixed prices: the save must not change when the economy is tuned.
    auto price = [&](auto& config, auto type, std::int32_t cost) {
        // Works for both skin configs, whose records name their fields alike; arrow records call
        // theirs Type and get a loop of their own.
        for (auto& record : config._data)
            if (record._type == type) record._cost = cost;
    };
    price(*boot.catalogue.archerSkins, ArcherSkin::Cat, 100);
    price(*boot.catalogue.archerSkins, ArcherSkin::Dog, 300);
    price(*boot.catalogue.bowSkins, BowSkin::s3, 160);
    for (auto& arrow : boot.catalogue.arrows->_data) {
        if (arrow.Type == ArrowType::IceStan) arrow._cost = 25;
        if (arrow.Type == ArrowType::Stan) arrow._cost = 10;
        if (arrow.Type == ArrowType::Blood) arrow._cost = 15;
    }
    boot.Start(world);
    world.RunFrames(2);
    boot.wallet->AddMoney(5000);
    boot.inventory->TryUnlockArcherSkin(ArcherSkin::Cat);
    boot.inventory->TryUnlockArcherSkin(ArcherSkin::Dog);
    boot.inventory->TrySelectArcherSkin(ArcherSkin::Dog);
    boot.inventory->TryUnlockBowSkin(BowSkin::s3);
    boot.inventory->TrySelectBowSkin(BowSkin::s3);
    // The order of these purchases fixes the stock string: IceStan 7, Stan 3, Blood 4. One Stan is
    // used again, which leaves 9 of 10.
    boot.inventory->TryBuyArrow(ArrowType::IceStan, 10);
    boot.inventory->TryBuyArrow(ArrowType::Stan, 10);
    boot.inventory->UseArrow(ArrowType::Stan);
    boot.inventory->TryBuyArrow(ArrowType::Blood, 1);
    boot.levels->IncrementLevel();  // the tutorial
    // With the tutorial already won, twelve wins take the number from 1 to 13 and the index from 0
    // through one wrap of ten scenes to 2.
    for (int win = 0; win < 12; ++win)
        boot.levels->IncrementLevel();
    boot.sound->ChangeMuteState(true);
    // The lobby lessons have no owner in this build yet; their keys belong to the same save.
    engine::Preferences::SetInt("LobbyTutorial_arrowCompleted", 1);
    engine::Preferences::SetInt("LobbyTutorial_bowCompleted", 1);
    engine::Preferences::SetInt("LobbyTutorial_skinCompleted", 0);
    // Flushes the lobby keys set just above, which are written directly and not through a manager.
    engine::Preferences::Save();
}

StoredEntries FullGameStateEntries() {
    // Money is 5000 less the skins (100 and 300), the bow (160) and the arrows (10 × 25, 10 × 10,
    // 1 × 15), which leaves 4075.
    return {
        {"LevelManager_levelIndex", 2},  // 12 wins over 10 scenes
        {"LevelManager_tutorialFinished", 1},
        {"LevelManager_visualLevelIndex", 13},
        {"LobbyTutorial_arrowCompleted", 1},
        {"LobbyTutorial_bowCompleted", 1},
        {"LobbyTutorial_skinCompleted", 0},
        {"PlayerDataManager_selectedArcherSkin", 3},
        {"PlayerDataManager_selectedBowSkin", 2},
        {"PlayerDataManager_unlockedArcherSkins", std::string("0|1|3")},
        {"PlayerDataManager_unlockedArrows", std::string("0_0*7_10*3_9*4_1")},
        {"PlayerDataManager_unlockedBowSkins", std::string("0|2")},
        {"ResourceManager_money", 5000 - 100 - 300 - 160 - 250 - 100 - 15},
        {"Settings_AudioMute", 1},
    };
}

std::vector<std::string> FixtureScenes() {
    std::vector<std::string> scenes;
    // Names count from 1 while the stored index counts from 0, so index 2 is "Level3".
    for (int i = 1; i <= 10; ++i)
        scenes.push_back("Level" + std::to_string(i));
    return scenes;
}

std::filesystem::path SaveV1() {
    return testing_support::SourceDir() / "tests" / "progression" / "data" / "save-v1.sqlite";
}

}  // namespace progression_testing
