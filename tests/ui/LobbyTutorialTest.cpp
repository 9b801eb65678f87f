#include <gtest/gtest.h>

#include <string>

#include "WindowsWorld.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "ui/LobbyTutorialStep.h"

using ui_test::Find;
using ui_test::Shown;
using ui_test::Tap;
using ui_test::WindowsWorld;

namespace {

struct LobbyWithLessons : WindowsWorld {
    explicit LobbyWithLessons(int money) {
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        engine::Preferences::SetInt("ResourceManager_money", money);
    }
    LobbyTutorialController& tutorial() { return *windows.lobby->_lobbyTutorialController; }
    // "Arrow", "Bow", "Skin", or "" when the controller is hidden; the shown step as "Arrow/Step0".
    std::string ShownLesson() {
        if (!Shown(&tutorial().gameObject())) return "";
        std::string shown;
        for (const char* lesson : {"Arrow", "Bow", "Skin"}) {
            engine::GameObject& root = Find(tutorial(), std::string(lesson) + "Tutorial");
            if (!Shown(&root)) continue;
            shown += lesson;
            for (engine::Transform* step : root.transform().children())
                if (Shown(&step->gameObject())) shown += "/" + step->gameObject().name();
        }
        return shown;
    }
    // After a lost level: the lobby was closed by its play button.
    void ReopenLobby() {
        windows.lobby->Hide(0);
        windows.lose->Show(2);
        Tap(*windows.lose, "Content/Card/LobbyButton");
    }
    // A finger's press and release, then the frame in which the lesson looks at what happened.
    void TapLobby(const std::string& path) {
        Tap(*windows.lobby, path);
        world.RunFrames(1);
    }
    void TapStep(const std::string& path) {
        Tap(tutorial(), path);
        world.RunFrames(1);
    }
    // A tap on the shown step's bubble (which takes no press: whatever lies under it gets it).
    void TapBubble() {
        engine::Canvas::ForceUpdateCanvases();
        for (LobbyTutorialStep* step : tutorial().gameObject().GetComponentsInChildren<LobbyTutorialStep>()) {
            engine::GameObject& bubble = Find(*step, "Content/Hint");
            engine::Vector2 point = engine::RectTransform::Require(bubble).screenRect().center();
            engine::EventSystem::Get().PointerDown(point);
            engine::EventSystem::Get().PointerUp(point);
        }
        world.RunFrames(1);
    }
    std::string Title() { return windows.lobby->_skinTitle->text; }
    std::string LessonCost(const std::string& lesson) {
        return Find(tutorial(), lesson + "Tutorial/Step2/Content/Hint/Cost")
            .GetComponent<engine::Text>()
            ->text;
    }
};

}  // namespace

TEST(LobbyTutorial, OpensTheFirstDueLessonByItsStoredFlagsAndTheBalance) {
    struct Case {
        int arrow, bow, skin, money;
        const char* expected;
    };
    // Prices: the second-cheapest arrow 10, bow s2 120, skin Cat 200.
    const Case cases[] = {
        {0, 0, 0, 0, "Arrow/Step0"},  {1, 0, 0, 119, ""},           {1, 0, 0, 120, "Bow/Step0"},
        {1, 1, 0, 199, ""},           {1, 1, 0, 200, "Skin/Step0"}, {1, 0, 1, 120, "Bow/Step0"},
        {1, 0, 1, 119, ""},           {2, 1, 1, 0, "Arrow/Step0"},  {1, 1, 1, 5000, ""},
        {1, 2, 0, 5000, "Bow/Step0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.arrow) + std::to_string(c.bow) + std::to_string(c.skin) + " money " +
                     std::to_string(c.money));
        LobbyWithLessons w(c.money);
        engine::Preferences::SetInt("LobbyTutorial_arrowCompleted", c.arrow);
        engine::Preferences::SetInt("LobbyTutorial_bowCompleted", c.bow);
        engine::Preferences::SetInt("LobbyTutorial_skinCompleted", c.skin);
        w.Boot();
        EXPECT_EQ(w.ShownLesson(), c.expected);
    }
}

// The wrong presses a new player makes (the too-dear button, the bubble, another tab) never move a
// lesson on; only the purchase itself does.
TEST(LobbyTutorial, TheArrowLessonEndsOnlyAfterTheArrowIsBought) {
    LobbyWithLessons w(2);  // what a lost tutorial pays
    w.Boot();
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step0");
    EXPECT_EQ(w.LessonCost("Arrow"), "10");
    w.TapBubble();
    w.TapLobby("Content/BowTab");
    EXPECT_EQ(w.ShownLesson(), "Arrow/Step0");

    w.TapLobby("Content/ArrowTab");
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step1");
    w.TapBubble();
    EXPECT_EQ(w.ShownLesson(), "Arrow/Step1");
    w.TapLobby("Content/RightButton");
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step2");
    EXPECT_EQ(w.Title(), "Stun Arrow");

    for (int i = 0; i < 3; ++i) {
        w.TapLobby("Content/ArrowPanel/CantBuyArrowButton");
        w.TapBubble();
    }
    EXPECT_EQ(w.ShownLesson(), "Arrow/Step2") << "nothing was bought";
    EXPECT_EQ(w.inventory->GetArrowsCount(ArrowType::Stan), 0);

    // Another lobby opening later, with the money for it.
    w.wallet->AddMoney(28);
    w.ReopenLobby();
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step0");
    w.TapLobby("Content/ArrowTab");
    w.TapLobby("Content/RightButton");
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step2");
    w.TapLobby("Content/ArrowPanel/CanBuyArrowButton");
    EXPECT_EQ(w.inventory->GetArrowsCount(ArrowType::Stan), 1);
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step3");
    EXPECT_FALSE(engine::Preferences::HasKey("LobbyTutorial_arrowCompleted"));
    w.TapStep("ArrowTutorial/Step3/Content/Hint/OkButton");
    EXPECT_EQ(engine::Preferences::GetInt("LobbyTutorial_arrowCompleted", 0), 1);
    EXPECT_EQ(w.ShownLesson(), "");
    w.ReopenLobby();
    EXPECT_EQ(w.ShownLesson(), "");
}

// Browsing the bows before the lesson leaves the browse position anywhere; the lesson still brings
// the player to s2 and quotes its price over it.
TEST(LobbyTutorial, TheBowLessonAfterBrowsingEveryBowStillShowsS2AndItsPrice) {
    LobbyWithLessons w(50);
    engine::Preferences::SetInt("LobbyTutorial_arrowCompleted", 1);
    w.Boot();
    EXPECT_EQ(w.ShownLesson(), "") << "not before the player can pay for s2";
    w.TapLobby("Content/BowTab");
    for (int i = 0; i < 8; ++i)
        w.TapLobby("Content/RightButton");  // ends on s4

    w.wallet->AddMoney(70);
    w.ReopenLobby();
    ASSERT_EQ(w.ShownLesson(), "Bow/Step0");
    w.TapLobby("Content/ArrowTab");
    w.TapBubble();
    EXPECT_EQ(w.ShownLesson(), "Bow/Step0");
    w.TapLobby("Content/BowTab");
    ASSERT_EQ(w.ShownLesson(), "Bow/Step1");
    EXPECT_EQ(w.Title(), "Short Bow");
    w.TapLobby("Content/RightButton");
    ASSERT_EQ(w.ShownLesson(), "Bow/Step2");
    EXPECT_EQ(w.Title(), "Hunter Bow");
    EXPECT_EQ(w.LessonCost("Bow"), "120");
    EXPECT_EQ(w.windows.lobby->_canBuyButtonCostText->text, "120");
    w.TapBubble();
    EXPECT_EQ(w.ShownLesson(), "Bow/Step2");
    w.TapLobby("Content/NotArrowPanel/CanBuyButton");
    ASSERT_EQ(w.ShownLesson(), "Bow/Step3");
    w.TapBubble();
    EXPECT_EQ(w.ShownLesson(), "Bow/Step3");
    w.TapLobby("Content/NotArrowPanel/SelectSkinButton");
    EXPECT_EQ(w.inventory->SelectedBowSkin(), BowSkin::s2);
    ASSERT_EQ(w.ShownLesson(), "Bow/Step4");
    w.TapStep("BowTutorial/Step4/Content/Hint/OkButton");
    EXPECT_EQ(engine::Preferences::GetInt("LobbyTutorial_bowCompleted", 0), 1);
    EXPECT_EQ(w.ShownLesson(), "");

    // Cat costs 200: the skin lesson waits for it too.
    w.wallet->AddMoney(199);
    w.ReopenLobby();
    EXPECT_EQ(w.ShownLesson(), "");
    w.wallet->AddMoney(1);
    w.ReopenLobby();
    EXPECT_EQ(w.ShownLesson(), "Skin/Step0");
    EXPECT_EQ(w.LessonCost("Skin"), "200");
}

TEST(LobbyTutorial, TheSkinLessonWaitsForCatToBeBoughtNotAnyPress) {
    LobbyWithLessons w(200);
    engine::Preferences::SetInt("LobbyTutorial_arrowCompleted", 1);
    engine::Preferences::SetInt("LobbyTutorial_bowCompleted", 1);
    w.Boot();
    ASSERT_EQ(w.ShownLesson(), "Skin/Step0");
    w.TapLobby("Content/RightButton");  // Cat, before the lesson asks
    w.TapLobby("Content/SkinTab");
    ASSERT_EQ(w.ShownLesson(), "Skin/Step1");
    EXPECT_EQ(w.Title(), "Duck");
    w.TapLobby("Content/RightButton");
    ASSERT_EQ(w.ShownLesson(), "Skin/Step2");
    w.TapLobby("Content/RightButton");  // on to Dino, too dear
    w.TapLobby("Content/NotArrowPanel/CantBuyButton");
    w.TapBubble();
    EXPECT_EQ(w.ShownLesson(), "Skin/Step2");
    w.TapLobby("Content/LeftButton");
    w.TapLobby("Content/NotArrowPanel/CanBuyButton");
    ASSERT_EQ(w.ShownLesson(), "Skin/Step3");
    w.TapLobby("Content/NotArrowPanel/SelectSkinButton");
    ASSERT_EQ(w.ShownLesson(), "Skin/Step4");
    EXPECT_EQ(w.inventory->SelectedArcherSkin(), ArcherSkin::Cat);
    w.TapStep("SkinTutorial/Step4/Content/Hint/OkButton");
    EXPECT_EQ(engine::Preferences::GetInt("LobbyTutorial_skinCompleted", 0), 1);
}

TEST(LobbyTutorial, ALessonLeftUnfinishedIsOfferedFromItsFirstStepAgain) {
    LobbyWithLessons w(0);
    w.Boot();
    w.TapLobby("Content/ArrowTab");
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step1");
    w.ReopenLobby();
    EXPECT_EQ(w.ShownLesson(), "Arrow/Step0");
}

// The next-level line lies under the lessons' bubble: it steps aside while a step is up and comes back
// in the frame after the lesson ends.
TEST(LobbyTutorial, TheNextLevelLineStepsAsideWhileALessonIsUp) {
    LobbyWithLessons w(30);
    w.Boot();
    auto lineShown = [&] { return Shown(&w.windows.lobby->_nextLevelText->gameObject()); };
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step0");
    w.world.RunFrames(1);
    EXPECT_FALSE(lineShown());
    w.TapLobby("Content/ArrowTab");
    w.TapLobby("Content/RightButton");
    w.TapLobby("Content/ArrowPanel/CanBuyArrowButton");
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step3");
    EXPECT_FALSE(lineShown());
    w.TapStep("ArrowTutorial/Step3/Content/Hint/OkButton");
    ASSERT_EQ(w.ShownLesson(), "");
    w.world.RunFrames(1);
    EXPECT_TRUE(lineShown());
}
