/*
 * Boots a whole game for each case and checks which scene opens, which preference keys are written
 * and which level_started notifications go out. A test opens the store, seeds the keys of an
 * earlier session where it needs one, builds a GameBoot and starts it; frames then have to run,
 * because the SDK becomes ready and scenes open only while they do. Wins go through
 * IncrementLevel, and the next scene opens only on LoadActualLevel. The store is read two ways:
 * engine::Preferences and Written show what the game has set, Durable shows what has reached the
 * file.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/publisher/Publisher.h"
#include "progression/GameBoot.h"
#include "progression/StoreView.h"

using engine::Publisher::LevelType;
using engine::Publisher::Notification;
using progression_testing::Durable;
using progression_testing::GameBoot;
using progression_testing::StoredEntries;
using progression_testing::Written;
using testing_support::TestWorld;

namespace {

class LevelProgression : public ::testing::Test {
protected:
    // Has to come before Start. Keys set between the two calls are what the game finds as its
    // earlier save.
    void Open() { engine::Preferences::Open(world.runtime, file); }

    // Keeps the order in which the publisher got them, so a test can compare the whole list or
    // look only at back().
    std::vector<Notification> LevelStarts() const {
        std::vector<Notification> out;
        for (const auto& n : engine::Publisher::Notifications())
            if (n.event == "level_started") out.push_back(n);
        return out;
    }
    // The frame keeps its default value here, so recorded lists go through WithoutFrames before
    // they are compared with this.
    static Notification Started(LevelType type, std::int64_t level) {
        Notification n;
        n.event = "level_started";
        n.levelType = type;
        n.level = level;
        return n;
    }
    // Frames are not part of what the game promises.
    static std::vector<Notification> WithoutFrames(std::vector<Notification> list) {
        // The list is taken by value, so zeroing the frames leaves the caller's copy as it was.
        for (auto& n : list)
            n.frame = 0;
        return list;
    }

    // Declared before file, whose initialiser asks it for the temp directory; members are
    // initialised in declaration order.
    TestWorld world;
    std::filesystem::path file = world.tempDir() / "prefs.sqlite";
};

}  // namespace

// Start is called but no frame runs, so the publisher is not ready and the level number still
// reads 0. One frame later a fresh install reads 1, as the next test shows.
TEST_F(LevelProgression, NothingStartsBeforeThePublisherIsReady) {
    Open();
    GameBoot boot;
    boot.Start(world);
    EXPECT_EQ(boot.loading->shows, 0);
    EXPECT_EQ(GameBoot::OpenScene(), "");
    EXPECT_FALSE(engine::Publisher::IsReady());
    EXPECT_EQ(boot.levels->VisualLevelIndex(), 0) << "progression keys are read only when the SDK is ready";
}

TEST_F(LevelProgression, FreshInstallPlaysTheTutorialFirstAndReportsItAsLevelOne) {
    engine::Application::SetIsEditor(true);  // a developer run from the boot scene is not editor mode
    Open();
    GameBoot boot;
    boot.Start(world);
    world.RunFrames(1);
    // The flag is set through a static call, not on this test's world, so it is put back before
    // the checks.
    engine::Application::SetIsEditor(false);

    EXPECT_EQ(GameBoot::OpenScene(), "Tutorial");
    EXPECT_EQ(boot.loading->shows, 1);
    EXPECT_FALSE(boot.loading->gameObject().activeSelf()) << "hidden once the tutorial became active";
    EXPECT_EQ(boot.lobby->shows, 0);
    EXPECT_EQ(boot.levels->VisualLevelIndex(), 1);
    EXPECT_FALSE(boot.levels->TutorialFinished());
    EXPECT_EQ(WithoutFrames(LevelStarts()), std::vector<Notification>{Started(LevelType::Tutorial, 1)});
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(world.log.errors.empty()) << world.log.errors.front();
}

TEST_F(LevelProgression, FreshInstallStartsWithTheFirstRunStateAndWritesOnlyThreeKeysUnflushed) {
    Open();
    GameBoot boot;
    boot.Start(world);
    world.RunFrames(2);

    EXPECT_EQ(boot.wallet->Money(), 0);
    EXPECT_EQ(boot.inventory->UnlockedArcherSkins(), std::vector<ArcherSkin>{ArcherSkin::Duck});
    EXPECT_EQ(boot.inventory->UnlockedBowSkins(), std::vector<BowSkin>{BowSkin::s1});
    EXPECT_EQ(boot.inventory->SelectedArcherSkin(), ArcherSkin::Duck);
    EXPECT_EQ(boot.inventory->SelectedBowSkin(), BowSkin::s1);
    // The Base record holds a count of 0, yet GetArrowsCount reports the int32 maximum for Base. A
    // type without a record, such as Stan here, counts as 0.
    EXPECT_EQ(boot.inventory->ArrowsStorage(), std::vector<ArrowStorage>{ArrowStorage(ArrowType::Base, 0)});
    EXPECT_EQ(boot.inventory->GetArrowsCount(ArrowType::Base), 2147483647);
    EXPECT_EQ(boot.inventory->GetArrowsCount(ArrowType::Stan), 0);
    EXPECT_FALSE(boot.sound->IsMute());

    // The whole map is compared, so one more key written during start-up fails the test just as a
    // missing one does.
    EXPECT_EQ(Written(), (StoredEntries{{"PlayerDataManager_selectedArcherSkin", 0},
                                        {"PlayerDataManager_selectedBowSkin", 0},
                                        {"Settings_AudioMute", 0}}));
    // Durable opens the file with a reader of its own and finds nothing: the three keys are set
    // but not yet flushed.
    EXPECT_TRUE(Durable(file).empty());
}

TEST_F(LevelProgression, WithTheTutorialWonStartUpShowsTheLobbyOverTheBootScene) {
    Open();
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    GameBoot boot;
    boot.Start(world);
    world.RunFrames(3);
    EXPECT_EQ(GameBoot::OpenScene(), "");
    EXPECT_EQ(boot.loading->hides, 1);
    EXPECT_FALSE(boot.loading->gameObject().activeSelf());
    EXPECT_EQ(boot.lobby->shows, 1);
    EXPECT_TRUE(boot.lobby->gameObject().activeSelf());
    // Start-up ends at the lobby with the boot scene still open; a level is reported only after
    // LoadActualLevel.
    EXPECT_TRUE(LevelStarts().empty());
}

TEST_F(LevelProgression, ATutorialFlagOtherThanOneMeansNotWon) {
    for (int stored : {2, 0, -1}) {
        // Each value boots its own world and store, so one run leaves nothing behind for the next.
        // The value 2 matters most: it is non-zero and still not a won tutorial.
        TestWorld run;
        engine::Preferences::Open(run.runtime, run.tempDir() / "prefs.sqlite");
        engine::Preferences::SetInt("LevelManager_tutorialFinished", stored);
        GameBoot boot;
        boot.Start(run);
        run.RunFrames(1);
        EXPECT_EQ(GameBoot::OpenScene(), "Tutorial") << stored;
        EXPECT_FALSE(boot.levels->TutorialFinished());
    }
}

TEST_F(LevelProgression, WinningTheTutorialStoresOnlyTheFlagAndLevelOneFollows) {
    Open();
    GameBoot boot({"A", "B", "C"});
    boot.Start(world);
    world.RunFrames(1);
    boot.levels->IncrementLevel();
    EXPECT_TRUE(boot.levels->TutorialFinished());
    // The tutorial win does not advance the number: the tutorial was reported as level 1, and the
    // first regular level is reported as 1 too.
    EXPECT_EQ(boot.levels->VisualLevelIndex(), 1);
    StoredEntries durable = Durable(file);
    EXPECT_EQ(durable["LevelManager_tutorialFinished"], progression_testing::StoredValue(1));
    // Checked with count, because operator[] on the map would add the missing key.
    EXPECT_FALSE(durable.count("LevelManager_levelIndex"));
    EXPECT_FALSE(durable.count("LevelManager_visualLevelIndex"));

    boot.levels->LoadActualLevel();
    world.RunFrames(1);
    EXPECT_EQ(GameBoot::OpenScene(), "A");
    EXPECT_EQ(WithoutFrames(LevelStarts()),
              (std::vector<Notification>{Started(LevelType::Tutorial, 1), Started(LevelType::Regular, 1)}));
}

TEST_F(LevelProgression, WinningTheTutorialStartsTheListOverInMemoryWithoutWritingTheIndex) {
    Open();
    // Index 2 would be scene "C". Winning the tutorial sets the index in memory back to 0, so "A"
    // opens, while the stored 2 stays untouched.
    engine::Preferences::SetInt("LevelManager_levelIndex", 2);
    GameBoot boot({"A", "B", "C"});
    boot.Start(world);
    world.RunFrames(1);
    ASSERT_EQ(GameBoot::OpenScene(), "Tutorial");
    boot.levels->IncrementLevel();
    boot.levels->LoadActualLevel();
    world.RunFrames(1);
    EXPECT_EQ(GameBoot::OpenScene(), "A");
    EXPECT_EQ(engine::Preferences::GetInt("LevelManager_levelIndex"), 2);
}

TEST_F(LevelProgression, FiveWinsWithThreeScenesWrapTheIndexAndKeepCountingTheNumber) {
    Open();
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    GameBoot boot({"A", "B", "C"});
    boot.Start(world);
    world.RunFrames(1);
    // With the tutorial won, start-up stops at the lobby, so the first level needs its own load
    // call.
    boot.levels->LoadActualLevel();
    world.RunFrames(1);
    ASSERT_EQ(GameBoot::OpenScene(), "A");

    struct Step {
        int index, number;
        const char* scene;
    };
    // State after each win: the index runs over the three scenes and returns to 0, the number only
    // grows. The third win takes index 2 to 0 and number 3 to 4, so scene "A" comes back as level
    // 4.
    const Step steps[] = {{1, 2, "B"}, {2, 3, "C"}, {0, 4, "A"}, {1, 5, "B"}, {2, 6, "C"}};
    for (const Step& step : steps) {
        boot.levels->IncrementLevel();
        // Read from the file straight after the win, before another call could flush:
        // IncrementLevel itself makes both keys durable.
        StoredEntries durable = Durable(file);
        EXPECT_EQ(durable["LevelManager_levelIndex"], progression_testing::StoredValue(step.index));
        EXPECT_EQ(durable["LevelManager_visualLevelIndex"], progression_testing::StoredValue(step.number));
        EXPECT_EQ(boot.levels->VisualLevelIndex(), step.number);
        boot.levels->LoadActualLevel();
        world.RunFrames(1);
        EXPECT_EQ(GameBoot::OpenScene(), step.scene);
        EXPECT_EQ(WithoutFrames(LevelStarts()).back(), Started(LevelType::Regular, step.number));
    }
}

TEST_F(LevelProgression, LevelNumbersAtTheIntegerEndStayThereInsteadOfOverflowing) {
    Open();
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    engine::Preferences::SetInt("LevelManager_levelIndex", std::numeric_limits<std::int32_t>::max());
    engine::Preferences::SetInt("LevelManager_visualLevelIndex", std::numeric_limits<std::int32_t>::max());
    GameBoot boot({"A", "B", "C"});
    boot.Start(world);
    world.RunFrames(1);
    // No level is loaded before this win, so it starts from the stored index itself. The maximum
    // lies past the three scenes and goes to 0, while the number stays at the maximum.
    boot.levels->IncrementLevel();
    EXPECT_EQ(boot.levels->VisualLevelIndex(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(engine::Preferences::GetInt("LevelManager_visualLevelIndex"),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(engine::Preferences::GetInt("LevelManager_levelIndex"), 0) << "the list starts over";
}

TEST_F(LevelProgression, AStoredIndexPastAShortenedListStartsTheListOver) {
    Open();
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    engine::Preferences::SetInt("LevelManager_levelIndex", 7);
    engine::Preferences::SetInt("LevelManager_visualLevelIndex", 8);
    GameBoot boot({"A", "B", "C"});
    boot.Start(world);
    world.RunFrames(1);
    // Index 7 does not fit three scenes, and loading falls back to 0 instead of taking a
    // remainder: 7 % 3 would be 1, scene "B". The number 8 is kept and reported. As the load has
    // already reset the index, the win below stores 1, not 0.
    boot.levels->LoadActualLevel();
    world.RunFrames(1);
    EXPECT_EQ(GameBoot::OpenScene(), "A");
    EXPECT_EQ(WithoutFrames(LevelStarts()).back(), Started(LevelType::Regular, 8));
    boot.levels->IncrementLevel();
    EXPECT_EQ(engine::Preferences::GetInt("LevelManager_levelIndex"), 1);
    EXPECT_EQ(engine::Preferences::GetInt("LevelManager_visualLevelIndex"), 9);
}

TEST_F(LevelProgression, EditorModePlaysTheOpenSceneAndAdvancesInMemoryOnly) {
    engine::Application::SetIsEditor(true);
    Open();
    GameBoot boot({"A", "B", "C"});
    boot.Start(world, "B");
    world.RunFrames(2);
    // The flag is off again before the wins below, yet they still stay in memory: the mode was
    // settled during start-up.
    engine::Application::SetIsEditor(false);

    EXPECT_EQ(GameBoot::OpenScene(), "B");
    EXPECT_EQ(boot.levels->VisualLevelIndex(), 0);
    EXPECT_EQ(boot.loading->shows + boot.loading->hides + boot.lobby->shows, 0) << "no window is touched";
    EXPECT_TRUE(LevelStarts().empty()) << "the scene open at start-up is not reported";

    boot.levels->IncrementLevel();  // the tutorial, in memory
    // The first win only finishes the tutorial; this one moves index and number from 0 to 1.
    boot.levels->IncrementLevel();
    EXPECT_TRUE(boot.levels->TutorialFinished());
    EXPECT_EQ(boot.levels->VisualLevelIndex(), 1);
    // rfind with position 0 matches only at the start of the key, so npos means the key does not
    // begin with that prefix.
    for (const auto& [key, value] : Written())
        EXPECT_EQ(key.rfind("LevelManager_", 0), std::string::npos) << key;

    boot.levels->LoadActualLevel();
    world.RunFrames(1);
    EXPECT_EQ(GameBoot::OpenScene(), "B") << "index 1 after one regular win";
    EXPECT_EQ(WithoutFrames(LevelStarts()), std::vector<Notification>{Started(LevelType::Regular, 1)});
}

TEST_F(LevelProgression, ALostLevelReplaysTheSameScene) {
    Open();
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    engine::Preferences::SetInt("LevelManager_levelIndex", 1);
    GameBoot boot({"A", "B", "C"});
    boot.Start(world);
    world.RunFrames(1);
    // The second pass loads the level again after a loss. Nothing here calls IncrementLevel, so
    // index and number must both still be 1 after each attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        boot.levels->LoadActualLevel();
        world.RunFrames(1);
        EXPECT_EQ(GameBoot::OpenScene(), "B");
        // The duel is lost, as this layer meets it: the level reports its failure and pays the loss
        // reward, and the lose window leads back to the lobby, where Play starts the next attempt.
        engine::Publisher::LevelFailed(engine::Publisher::LevelType::Regular,
                                       boot.levels->VisualLevelIndex());
        boot.wallet->AddMoney(2);
        boot.lobby->Show(0.5f);
        world.RunFrames(1);
        EXPECT_EQ(boot.levels->VisualLevelIndex(), 1);
        EXPECT_EQ(engine::Preferences::GetInt("LevelManager_levelIndex", -1), 1);
    }
}
