#include <gtest/gtest.h>

#include <string>

#include "WindowsWorld.h"
#include "platform/store/Preferences.h"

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
    void TapLobby(const std::string& path) { Tap(*windows.lobby, path); }
    void TapStep(const std::string& path) { Tap(tutorial(), path); }
};

}  // namespace

TEST(LobbyTutorial, OpensTheFirstDueLessonByItsStoredFlagsAndTheBalance) {
    struct Case {
        int arrow, bow, skin, money;
        const char* expected;
    };
    // Prices: the second-cheapest arrow 10, bow s2 120, skin Cat 200.
    const Case cases[] = {
        {0, 0, 0, 0, "Arrow/Step0"},
        {1, 0, 0, 119, ""},
        {1, 0, 0, 120, "Bow/Step0"},
        {1, 1, 0, 199, ""},
        {1, 1, 0, 200, "Skin/Step0"},
        {1, 0, 1, 120, "Bow/Step0"},
        {1, 0, 1, 119, ""},
        {2, 1, 1, 0, "Arrow/Step0"},
        {1, 1, 1, 5000, ""},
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

TEST(LobbyTutorial, TheArrowLessonWalksThePlayerThroughABuyAndIsNotShownOnceDone) {
    LobbyWithLessons w(30);
    w.Boot();
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step0");
    EXPECT_EQ(Find(w.tutorial(), "ArrowTutorial/Step2/Content/Hint/Cost").GetComponent<engine::Text>()->text,
              "10");

    w.TapLobby("Content/ArrowTab");
    EXPECT_EQ(w.ShownLesson(), "Arrow/Step1");
    w.TapLobby("Content/RightButton");
    EXPECT_EQ(w.ShownLesson(), "Arrow/Step2");
    w.TapLobby("Content/ArrowPanel/CanBuyArrowButton");
    EXPECT_EQ(w.inventory->GetArrowsCount(ArrowType::Stan), 1);
    EXPECT_EQ(w.ShownLesson(), "Arrow/Step3");
    EXPECT_FALSE(engine::Preferences::HasKey("LobbyTutorial_arrowCompleted"));
    w.TapStep("ArrowTutorial/Step3/Content/Hint/OkButton");
    EXPECT_EQ(engine::Preferences::GetInt("LobbyTutorial_arrowCompleted", 0), 1);
    EXPECT_EQ(w.ShownLesson(), "");

    w.ReopenLobby();
    EXPECT_EQ(w.ShownLesson(), "");
}

TEST(LobbyTutorial, ALessonLeftUnfinishedIsOfferedFromItsFirstStepAgain) {
    LobbyWithLessons w(0);
    w.Boot();
    w.TapLobby("Content/ArrowTab");
    ASSERT_EQ(w.ShownLesson(), "Arrow/Step1");
    w.ReopenLobby();
    EXPECT_EQ(w.ShownLesson(), "Arrow/Step0");
    // Tapping the hint moves on as well, for a player who cannot do what it asks.
    w.TapStep("ArrowTutorial/Step0/Content/Hint");
    EXPECT_EQ(w.ShownLesson(), "Arrow/Step1");
}

TEST(LobbyTutorial, TheBowLessonWaitsUntilTheBowIsAffordableThenTheSkinLessonFollows) {
    LobbyWithLessons w(50);
    engine::Preferences::SetInt("LobbyTutorial_arrowCompleted", 1);
    w.Boot();
    EXPECT_EQ(w.ShownLesson(), "");

    w.wallet->AddMoney(70);
    w.ReopenLobby();
    ASSERT_EQ(w.ShownLesson(), "Bow/Step0");
    EXPECT_EQ(Find(w.tutorial(), "BowTutorial/Step2/Content/Hint/Cost").GetComponent<engine::Text>()->text,
              "120");
    w.TapLobby("Content/BowTab");
    w.TapLobby("Content/RightButton");
    ASSERT_EQ(w.ShownLesson(), "Bow/Step2");
    w.TapLobby("Content/NotArrowPanel/CanBuyButton");
    EXPECT_EQ(w.ShownLesson(), "Bow/Step3");
    w.TapLobby("Content/NotArrowPanel/SelectSkinButton");
    EXPECT_EQ(w.inventory->SelectedBowSkin(), BowSkin::s2);
    EXPECT_EQ(w.ShownLesson(), "Bow/Step4");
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
    EXPECT_EQ(Find(w.tutorial(), "SkinTutorial/Step2/Content/Hint/Cost").GetComponent<engine::Text>()->text,
              "200");
}
