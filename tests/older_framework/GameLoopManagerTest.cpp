/*
 * Runs the older framework's own scenes from the boot scene on and checks which screen, scene,
 * money and stored values the steps leave behind. A test may write preferences first, then calls
 * Boot, and from there acts through the game loop's methods or the scenes' buttons.
 * RunUntilStarted takes the number of scenes finished since Boot, not since the last wait, so a
 * test raises it by one for each further scene. Screens follow timed delays and fades, which the
 * tests step over with RunFor.
 */
#include "older_framework/GameLoopManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "FrameworkWorld.h"
#include "older_framework/ResourceManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace {

using older_test::FrameworkWorld;
namespace P = engine::Preferences;

// Nothing stored, 0 and -3 all lead to the tutorial, while 2 leads to the lobby. Each case gets a
// world of its own, and its value is written before Boot so that the start finds it.
TEST(OlderGameLoopStart, OpensTheTutorialOrTheLobbyByTheStoredTutorialState) {
    struct Case {
        std::optional<int> stored;
        const char* scene;
        const char* screen;
    };
    const Case cases[] = {
        {std::nullopt, "Tutor", "InGameScreen"},
        {0, "Tutor", "InGameScreen"},
        {-3, "Tutor", "InGameScreen"},
        {2, "Lobby", "StartScreen"},
    };
    for (const Case& c : cases) {
        FrameworkWorld world;
        if (c.stored) P::SetInt("TUTOR_FINISH_KEY", *c.stored);
        world.Boot();
        EXPECT_EQ(world.menu(), "LoadingScreen");
        EXPECT_TRUE(world.Object("LoadingDots")->activeInHierarchy());
        EXPECT_EQ(engine::Application::targetFrameRate(), 60);

        ASSERT_TRUE(world.RunUntilStarted(1));
        EXPECT_EQ(world.levels().SceneName(), c.scene);
        EXPECT_EQ(world.menu(), c.screen);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.scene);
        EXPECT_FALSE(world.loop().IsLevelFinished());
    }
}

TEST(OlderGameLoopStart, ReadsTheFirstEnterMarkWithoutActingOnIt) {
    FrameworkWorld world;
    world.Boot();
    EXPECT_EQ(world.loop().FirstEnter(), -1);

    FrameworkWorld again;
    P::SetInt("FIRST_ENTER", 1);
    again.Boot();
    EXPECT_EQ(again.loop().FirstEnter(), 1);
    ASSERT_TRUE(again.RunUntilStarted(1));
    // Only the tutorial state chooses the scene: it is absent here, so the tutorial opens although
    // the first enter mark is 1.
    EXPECT_EQ(again.levels().SceneName(), "Tutor");
}

TEST(OlderGameLoopScreens, ABattleShowsItsLoadingScreenUntilTheFadeEnds) {
    FrameworkWorld world;
    P::SetInt("TUTOR_FINISH_KEY", 2);
    world.Boot();
    ASSERT_TRUE(world.RunUntilStarted(1));

    world.loop().StartButtonClick();
    EXPECT_EQ(world.menu(), "BattleLoadingScreen");
    ASSERT_TRUE(world.RunUntilStarted(2));
    EXPECT_NE(world.levels().SceneName().find("Battle"), std::string::npos);
    EXPECT_EQ(world.menu(), "BattleLoadingScreen");

    auto* battleGroup = world.Object("BattleLoadingScreen")->GetComponent<engine::CanvasGroup>();
    // The battle has finished loading, yet its loading screen stays. After 2.1 s it is partly
    // faded, and by 3.1 s its alpha is 0 and the game screen is shown.
    world.RunFor(2.1f);
    EXPECT_EQ(world.menu(), "BattleLoadingScreen");
    EXPECT_LT(battleGroup->alpha(), 1.0f);
    EXPECT_GT(battleGroup->alpha(), 0.0f);
    world.RunFor(1.0f);
    EXPECT_EQ(battleGroup->alpha(), 0.0f);
    EXPECT_EQ(world.menu(), "InGameScreen");
}

TEST(OlderGameLoopBattleEnd, WinningWithoutDelayShowsTheWinScreenInTheSameFrame) {
    FrameworkWorld world;
    world.Boot();
    ASSERT_TRUE(world.RunUntilStarted(1));
    world.loop()._delayBeforeUI = 0;
    std::string menuAtCallback;
    // No frame is run after this, so the equal frame count shows that callback, reward and screen
    // change all happen inside WinGame.
    std::int64_t frame = engine::Time::frameCount();

    world.loop().WinGame([&] { menuAtCallback = world.menu(); });

    EXPECT_EQ(menuAtCallback, "InGameScreen") << "the callback runs before the screen changes";
    EXPECT_EQ(world.menu(), "WinScreen");
    EXPECT_EQ(engine::Time::frameCount(), frame);
    EXPECT_TRUE(world.loop().LastResult());
    EXPECT_TRUE(world.loop().IsLevelFinished());
    EXPECT_EQ(Orvane::ResourceManager::Instance()->Money(), 100);
}

TEST(OlderGameLoopBattleEnd, LosingShowsTheLoseScreenAfterTheDelay) {
    FrameworkWorld world;
    world.Boot();
    ASSERT_TRUE(world.RunUntilStarted(1));
    ASSERT_EQ(world.loop()._delayBeforeUI, 1.0f);
    world.RunFor(1.5f);
    int called = 0;

    world.loop().LoseGame([&] { ++called; });
    EXPECT_EQ(world.loop().FinishTime(), static_cast<int>(engine::Time::realtimeSinceStartup()));
    // The two waits lie on either side of the 1 s delay: nothing has happened at 0.9 s, and by
    // 1.05 s the callback has run once and the screen has changed.
    world.RunFor(0.9f);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(world.menu(), "InGameScreen");
    world.RunFor(0.15f);

    EXPECT_EQ(called, 1);
    EXPECT_EQ(world.menu(), "LoseScreen");
    EXPECT_FALSE(world.loop().LastResult());
    EXPECT_EQ(Orvane::ResourceManager::Instance()->Money(), 50);
}

TEST(OlderGameLoopSave, QuittingMarksTheFirstEnterAndKeepsTheTutorialState) {
    FrameworkWorld world;
    P::SetInt("TUTOR_FINISH_KEY", 2);
    world.Boot();
    world.RunFrames(1);
    EXPECT_FALSE(P::HasKey("FIRST_ENTER"));

    world.runtime.Quit();

    // A second store opened on the same file reads what reached the disk and not what is held in
    // memory. The default of -9 makes a missing key fail the check.
    engine::PreferenceStore disk;
    ASSERT_TRUE(disk.Open(world.storePath()));
    EXPECT_EQ(disk.GetInt("FIRST_ENTER", -9), 1);
    EXPECT_EQ(disk.GetInt("TUTOR_FINISH_KEY", -9), 2);
}

TEST(OlderGameLoopSave, FinishingTheTutorialIsStoredAtOnce) {
    FrameworkWorld world;
    world.Boot();
    world.loop().SetTutorialFinished();
    // Checked with no frame run and no quit in between, as the state must not wait for either.
    EXPECT_EQ(world.unsaved(), 0u);
    EXPECT_EQ(P::GetInt("TUTOR_FINISH_KEY", -9), 2);
    EXPECT_EQ(P::GetInt("FIRST_ENTER", -9), 1);
}

// The whole loop through the scenes' own controls: tutorial, lobby, a won and a lost battle, lobby.
TEST(OlderGameLoopPlaythrough, RunsFromTheTutorialThroughTwoBattlesBackToTheLobby) {
    // The scene count goes tutorial 1, lobby 2, battles 3 and 4, lobby 5. The waits of 3.1 s
    // outlast the battle screen's fade and those of 1.1 s the delay before a result screen. The
    // win pays 100 and the loss 50, hence 150 in the end.
    FrameworkWorld world;
    world.Boot();
    ASSERT_TRUE(world.RunUntilStarted(1));
    ASSERT_EQ(world.levels().SceneName(), "Tutor");

    ASSERT_TRUE(world.ButtonNamed("FinishTutorialButton").Press());
    EXPECT_EQ(world.menu(), "LoadingScreen");
    ASSERT_TRUE(world.RunUntilStarted(2));
    EXPECT_EQ(world.levels().SceneName(), "Lobby");
    EXPECT_EQ(world.menu(), "StartScreen");
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Tutor").isLoaded());

    ASSERT_TRUE(world.ButtonNamed("PlayButton").Press());
    ASSERT_TRUE(world.RunUntilStarted(3));
    world.RunFor(3.1f);
    EXPECT_EQ(world.menu(), "InGameScreen");
    ASSERT_TRUE(world.ButtonNamed("WinButton").Press());
    world.RunFor(1.1f);
    EXPECT_EQ(world.menu(), "WinScreen");
    EXPECT_EQ(world.Object("Reward")->GetComponent<engine::Text>()->text, "100");
    EXPECT_EQ(Orvane::ResourceManager::Instance()->Money(), 100);

    ASSERT_TRUE(world.ButtonNamed("NextBattleButton").Press());
    EXPECT_EQ(world.levels().GlobalCurrentLevel(), 2);
    EXPECT_EQ(world.menu(), "BattleLoadingScreen");
    ASSERT_TRUE(world.RunUntilStarted(4));
    world.RunFor(3.1f);
    ASSERT_TRUE(world.ButtonNamed("LoseButton").Press());
    world.RunFor(1.1f);
    EXPECT_EQ(world.menu(), "LoseScreen");
    EXPECT_EQ(Orvane::ResourceManager::Instance()->Money(), 150);

    ASSERT_TRUE(world.ButtonNamed("LobbyButton").Press());
    ASSERT_TRUE(world.RunUntilStarted(5));
    EXPECT_EQ(world.levels().SceneName(), "Lobby");
    EXPECT_EQ(world.menu(), "StartScreen");
    EXPECT_EQ(world.levels().GlobalCurrentLevel(), 2) << "a lost battle does not count";
    EXPECT_EQ(engine::SceneManager::sceneCount(), 2);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(world.log.errors.empty()) << world.log.errors.front();
}

}  // namespace
