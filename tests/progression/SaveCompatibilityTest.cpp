/*
 * Guards the save format from both sides: the state this build writes must equal the expected
 * entries, and the checked-in save must hold those entries and load into the matching game. Both
 * tests share FullGameStateEntries, so a change there affects writing and reading alike.
 */
#include <gtest/gtest.h>

#include "progression/GameBoot.h"
#include "progression/SaveFixture.h"

using progression_testing::Durable;
using progression_testing::FullGameStateEntries;
using progression_testing::GameBoot;
using testing_support::TestWorld;

TEST(SaveCompatibility, ThisBuildWritesTheVersionOneSaveExactly) {
    TestWorld world;
    // This world only lends its temp directory; WriteFullGameState plays the game in a world of
    // its own.
    auto file = world.tempDir() / "fresh.sqlite";
    progression_testing::WriteFullGameState(file);
    EXPECT_EQ(Durable(file), FullGameStateEntries());
}

TEST(SaveCompatibility, TheCheckedInVersionOneSaveLoadsIntoTheSameGame) {
    TestWorld world;
    auto file = world.tempDir() / "prefs.sqlite";
    std::filesystem::copy_file(progression_testing::SaveV1(), file);  // never write to the checked-in copy
    // Read before the game opens the copy, so a difference here lies in the saved file and not in
    // loading.
    EXPECT_EQ(Durable(file), FullGameStateEntries());

    engine::Preferences::Open(world.runtime, file);
    GameBoot boot(progression_testing::FixtureScenes());
    boot.Start(world);
    world.RunFrames(1);
    EXPECT_EQ(boot.wallet->Money(), 4075);
    EXPECT_EQ(boot.inventory->UnlockedArcherSkins(),
              (std::vector<ArcherSkin>{ArcherSkin::Duck, ArcherSkin::Cat, ArcherSkin::Dog}));
    EXPECT_EQ(boot.inventory->SelectedArcherSkin(), ArcherSkin::Dog);
    EXPECT_EQ(boot.inventory->UnlockedBowSkins(), (std::vector<BowSkin>{BowSkin::s1, BowSkin::s3}));
    EXPECT_EQ(boot.inventory->SelectedBowSkin(), BowSkin::s3);
    EXPECT_EQ(boot.inventory->GetArrowsCount(ArrowType::IceStan), 10);
    EXPECT_EQ(boot.inventory->GetArrowsCount(ArrowType::Stan), 9);
    EXPECT_EQ(boot.inventory->GetArrowsCount(ArrowType::Blood), 1);
    EXPECT_TRUE(boot.sound->IsMute());
    EXPECT_TRUE(boot.levels->TutorialFinished());
    EXPECT_EQ(boot.levels->VisualLevelIndex(), 13);
    EXPECT_EQ(boot.lobby->shows, 1) << "a won tutorial opens the lobby";
    boot.levels->LoadActualLevel();
    world.RunFrames(1);
    // The stored index is 2, the third of the ten scenes.
    EXPECT_EQ(GameBoot::OpenScene(), "Level3");
    EXPECT_TRUE(world.log.errors.empty());
}
