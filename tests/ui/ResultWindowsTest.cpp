/*
 * Opens the win and lose windows with a reward, presses their lobby button and checks the level
 * progress, the wallet and which window shows afterwards. AfterFirstLevels boots a saved game in
 * progress, while the tutorial test boots with nothing stored and so starts in the tutorial scene.
 */
#include <gtest/gtest.h>

#include "WindowsWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/store/Preferences.h"

using ui_test::Shown;
using ui_test::Tap;
using ui_test::WindowsWorld;

namespace {

struct AfterFirstLevels : WindowsWorld {
    AfterFirstLevels() {
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        // Index 1 and number 2 are the same level, as the index counts from 0.
        engine::Preferences::SetInt("LevelManager_levelIndex", 1);
        engine::Preferences::SetInt("LevelManager_visualLevelIndex", 2);
        engine::Preferences::SetInt("ResourceManager_money", 70);
        Boot();
        // Hidden so that finding the lobby open later proves the button opened it.
        windows.lobby->Hide(0);
    }
};

}  // namespace

TEST(WinWindow, ShowsTheRewardPaysNothingAndItsButtonAdvancesTheLevelOnce) {
    AfterFirstLevels w;
    w.windows.win->Show(30);
    EXPECT_TRUE(Shown(&w.windows.win->gameObject()));
    EXPECT_EQ(w.windows.win->_moneyRewardText->text, "30");
    // The window just displays the amount: 70 must not become 100.
    EXPECT_EQ(w.wallet->Money(), 70);

    Tap(*w.windows.win, "Content/Card/LobbyButton");
    // Winning moves number and index on together, 2 to 3 and 1 to 2, in memory and in the
    // preferences.
    EXPECT_EQ(w.levels->VisualLevelIndex(), 3);
    EXPECT_EQ(engine::Preferences::GetInt("LevelManager_levelIndex", -1), 2);
    EXPECT_EQ(engine::Preferences::GetInt("LevelManager_visualLevelIndex", -1), 3);
    EXPECT_FALSE(Shown(&w.windows.win->gameObject()));
    EXPECT_TRUE(Shown(&w.windows.lobby->gameObject()));
    EXPECT_EQ(w.wallet->Money(), 70);
}

TEST(LoseWindow, ShowsTheRewardPaysNothingAndItsButtonLeavesTheLevel) {
    AfterFirstLevels w;
    w.windows.lose->Show(2);
    EXPECT_EQ(w.windows.lose->_moneyRewardText->text, "2");
    Tap(*w.windows.lose, "Content/Card/LobbyButton");
    EXPECT_EQ(w.levels->VisualLevelIndex(), 2);
    EXPECT_EQ(engine::Preferences::GetInt("LevelManager_visualLevelIndex", -1), 2);
    EXPECT_FALSE(Shown(&w.windows.lose->gameObject()));
    EXPECT_TRUE(Shown(&w.windows.lobby->gameObject()));
    EXPECT_EQ(w.wallet->Money(), 70);
}

TEST(WinWindow, AfterTheTutorialLevelMarksItWonAndOpensTheLobbyOverIt) {
    WindowsWorld w;
    w.Boot();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), w.catalogue.scenes->TutorialScene());
    EXPECT_FALSE(Shown(&w.windows.loading->gameObject()));

    w.windows.win->Show(30);
    Tap(*w.windows.win, "Content/Card/LobbyButton");
    EXPECT_TRUE(w.levels->TutorialFinished());
    // A tutorial win sets its flag without using up a numbered level.
    EXPECT_EQ(w.levels->VisualLevelIndex(), 1);
    EXPECT_EQ(engine::Preferences::GetInt("LevelManager_tutorialFinished", 0), 1);
    EXPECT_TRUE(Shown(&w.windows.lobby->gameObject()));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), w.catalogue.scenes->TutorialScene());
}
