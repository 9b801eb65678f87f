/*
 * Drives the screens of a booted game through its UI manager, then a single in-game screen
 * assembled by hand. The first fixture boots into the lobby; its tests show and hide screens, let
 * time run and read the current menu, alphas, scales, money and level. The second wires one
 * component to freshly made images, texts and objects, so that bars, labels and hints can be
 * checked without booting. The current menu and the active objects are separate state: a screen
 * can be hidden and still be the current menu.
 */
#include "older_framework/UIManager.h"

#include <gtest/gtest.h>

#include "FrameworkWorld.h"
#include "older_framework/FinishLevelUI.h"
#include "older_framework/InGameUI.h"
#include "older_framework/ResourceManager.h"
#include "older_framework/RewardManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

using older_test::FrameworkWorld;

// The framework's screens after start-up in the lobby.
class OlderScreens : public ::testing::Test {
protected:
    // The preference is written before Boot so that start-up runs with it in place. A fatal
    // failure in SetUp makes the test body be skipped, so no test runs against a game that did not
    // start.
    void SetUp() override {
        engine::Preferences::SetInt("TUTOR_FINISH_KEY", 2);
        world.Boot();
        ASSERT_TRUE(world.RunUntilStarted(1));
        world.RunFor(0.6f);  // the lobby's fades have ended
    }

    // Needs the name of an object that exists in the world, and reports that object's own switch,
    // not whether its parents are on.
    bool Active(const std::string& name) { return world.Object(name)->activeSelf(); }
    engine::CanvasGroup& Group(const std::string& name) {
        return *world.Object(name)->GetComponent<engine::CanvasGroup>();
    }
    int Money() { return Orvane::ResourceManager::Instance()->Money(); }

    FrameworkWorld world;
};

// Every widget of a screen shown at once (more than the game ever shows together): no two overlap.
TEST_F(OlderScreens, NoTwoWidgetsOfAScreenOverlap) {
    // The screen's widgets: the children of its panel, or its own children but the backdrop.
    const std::pair<const char*, const char*> screens[] = {
        {"StartScreen", nullptr}, {"InGameScreen", nullptr}, {"WinScreen", "Panel"}, {"LoseScreen", "Panel"}};
    for (const auto& [name, holder] : screens) {
        SCOPED_TRACE(name);
        engine::GameObject* screen = world.Object(name);
        ASSERT_NE(screen, nullptr);
        screen->SetActive(true);
        engine::Transform* parent = &screen->transform();
        if (holder)
            for (engine::Transform* child : screen->transform().children())
                if (child->gameObject().name() == holder) parent = child;
        std::vector<engine::GameObject*> widgets;
        for (engine::Transform* child : parent->children()) {
            // A child without a RectTransform has no screen rectangle to compare, so it is passed
            // over like the backdrop.
            if (child->gameObject().name() == "Backdrop" ||
                !child->gameObject().GetComponent<engine::RectTransform>())
                continue;
            child->gameObject().SetActive(true);
            widgets.push_back(&child->gameObject());
        }
        // With fewer than two widgets the loops below would compare no pair, and the test would
        // pass without checking anything.
        ASSERT_GE(widgets.size(), 2u);
        // Brings the layout up to date, so that the rectangles read below reflect the widgets just
        // switched on.
        engine::Canvas::ForceUpdateCanvases();
        // Starting j at i + 1 visits each pair once and never sets a widget against itself.
        for (std::size_t i = 0; i < widgets.size(); ++i)
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                engine::Rect a = widgets[i]->GetComponent<engine::RectTransform>()->screenRect();
                engine::Rect b = widgets[j]->GetComponent<engine::RectTransform>()->screenRect();
                // Two rectangles are apart when, on either axis, one ends at or before the point
                // where the other begins. Touching edges count as apart: if a spans 0 to 100 in x,
                // a b starting at 100 passes, while one starting at 99 must be clear of it
                // vertically.
                bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                             b.y + b.height <= a.y;
                // A bar is its track ("PowerBack") and its fill ("Power").
                bool oneBar = widgets[i]->name() == widgets[j]->name() + "Back" ||
                              widgets[j]->name() == widgets[i]->name() + "Back";
                EXPECT_TRUE(apart || oneBar) << widgets[i]->name() << " and " << widgets[j]->name();
            }
        screen->SetActive(false);
    }
}

// Showing a menu switches the previous one off and makes the new one current. HideLoading only
// switches its objects off and keeps the menu name, whereas Hide also clears the name to "(none)";
// calling Hide again with no menu current leaves it so.
TEST_F(OlderScreens, ShowsOneMenuAtATime) {
    EXPECT_EQ(world.menu(), "StartScreen");
    EXPECT_FALSE(Active("LoadingScreen"));
    EXPECT_EQ(Group("StartScreen").alpha(), 1.0f);
    EXPECT_EQ(Group("LoadingScreen").alpha(), 0.0f);

    world.ui().ShowLoading();
    EXPECT_EQ(world.menu(), "LoadingScreen");
    EXPECT_FALSE(Active("StartScreen"));
    EXPECT_TRUE(Active("LoadingDots"));
    EXPECT_EQ(Group("LoadingScreen").alpha(), 1.0f);

    world.ui().HideLoading();
    EXPECT_FALSE(Active("LoadingScreen"));
    EXPECT_FALSE(Active("LoadingDots"));
    EXPECT_EQ(world.menu(), "LoadingScreen") << "hiding the loading screen leaves the menu as it was";

    world.ui().ShowLoadingBattle();
    EXPECT_EQ(world.menu(), "BattleLoadingScreen");
    world.ui().Hide();
    EXPECT_EQ(world.menu(), "(none)");
    EXPECT_FALSE(Active("BattleLoadingScreen"));
    world.ui().Hide();
    EXPECT_EQ(world.menu(), "(none)");
}

TEST_F(OlderScreens, FadesTheInGameScreenInOnScaledTime) {
    engine::CanvasGroup& group = Group("InGameScreen");
    world.ui().ShowInGame();
    EXPECT_EQ(group.alpha(), 0.0f) << "the first step shows the start of the fade";
    // Half the alpha after 0.125 s fits a fade of 0.25 s. The tolerance allows for time moving in
    // whole frames, and the next 0.15 s carries the fade past its end, where alpha must be exactly
    // 1.
    world.RunFor(0.125f);
    EXPECT_NEAR(group.alpha(), 0.5f, 0.07f);
    world.RunFor(0.15f);
    EXPECT_EQ(group.alpha(), 1.0f);

    world.ui().HideInGame();
    world.RunFor(0.2f);
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_EQ(world.menu(), "InGameScreen") << "hiding fades; the screen stays current";
    EXPECT_TRUE(Active("InGameScreen"));
}

TEST_F(OlderScreens, PopsTheWinPanelInOnRealTimeWhileTheGameIsPaused) {
    // An animation on scaled time would stand still at scale 0, so growth of the panel shows that
    // the pop follows real time.
    engine::Time::SetTimeScale(0);
    // Looked up through WinScreen, because LoseScreen has a child named "Panel" as well.
    engine::Transform& panel = world.Object("WinScreen")->transform().Find("Panel")->gameObject().transform();

    world.ui().ShowWinUI();
    EXPECT_EQ(world.menu(), "WinScreen");
    EXPECT_EQ(panel.localScale(), engine::Vector3(0));
    world.RunFor(0.1f);
    // Quadratic ease-in: two thirds of the time give four ninths of the size.
    EXPECT_NEAR(panel.localScale().x, 4.0f / 9.0f, 0.02f);
    EXPECT_EQ(panel.localScale().x, panel.localScale().z);
    // If 0.1 s is two thirds of the animation, it lasts 0.15 s. This brings the total to 0.16 s,
    // just past the end, so the scale must be exactly 1.
    world.RunFor(0.06f);
    EXPECT_EQ(panel.localScale(), engine::Vector3(1));
}

TEST_F(OlderScreens, PaysTheRewardAtEveryShowingOfAResultScreen) {
    auto* rewards = Orvane::RewardManager::Instance();
    // Stage 3 makes a win worth 100 + 30 = 130 and a loss half of that, 65. Showing the screen is
    // itself what pays, with no claim needed, so the balance goes 130, 195, 325.
    rewards->UpgradeChange(3);

    world.ui().ShowWinUI();
    EXPECT_EQ(world.Object("Reward")->GetComponent<engine::Text>()->text, "130");
    EXPECT_EQ(Money(), 130);
    world.ui().ShowLoseUI();
    EXPECT_EQ(Money(), 195);
    // No enemy name has been set in this test, so the label is blank.
    EXPECT_EQ(world.Object("EnemyName")->GetComponent<engine::Text>()->text, "");
    world.ui().ShowWinUI();
    EXPECT_EQ(Money(), 325);
    EXPECT_EQ(engine::Preferences::GetInt("MONEY_KEY", 0), 325);
}

TEST_F(OlderScreens, TheLoseScreenNamesTheLastEnemy) {
    world.ui().SetLastEnemtName("Fox");
    world.ui().ShowLoseUI();
    EXPECT_EQ(world.Object("EnemyName")->GetComponent<engine::Text>()->text, "Fox");
}

// A claim does two things here: it moves on to a loading menu and, on the win screen, raises the
// level. The lose screen's claim leaves the level at 1, and the win screen's claim then takes it
// to 2.
TEST_F(OlderScreens, OnlyTheWinScreenCountsTheLevel) {
    auto* lose = world.Object("LoseScreen")->GetComponent<Orvane::FinishLevelUI>();
    auto* win = world.Object("WinScreen")->GetComponent<Orvane::FinishLevelUI>();
    world.ui().ShowLoseUI();
    lose->ClaimRewardLoadLobby();
    EXPECT_EQ(world.levels().GlobalCurrentLevel(), 1);
    EXPECT_EQ(world.menu(), "LoadingScreen");

    // Called on the component directly; the win screen has not been shown in this test.
    win->ClaimRewardNextBattle();
    EXPECT_EQ(world.levels().GlobalCurrentLevel(), 2);
    EXPECT_EQ(world.levels()._currentLevel, 1);
    EXPECT_EQ(world.menu(), "BattleLoadingScreen");
}

TEST_F(OlderScreens, StartingALevelFadesTheStartScreenThenShowsTheGame) {
    // Raises the loop's event instead of calling the UI, so the link from the event to the screens
    // is tested too.
    world.loop().OnStartLevel.Raise();
    world.RunFor(0.55f);
    EXPECT_EQ(Group("StartScreen").alpha(), 0.0f);
    EXPECT_EQ(Group("InGameScreen").alpha(), 0.0f);
    // The start screen has faded out but is still the current menu, and the in-game screen has not
    // begun to appear. The switch comes some time within the next 1.5 s.
    EXPECT_EQ(world.menu(), "StartScreen");
    world.RunFor(1.5f);
    EXPECT_EQ(world.menu(), "InGameScreen");
}

// The in-game screen on its own: bars, labels and hints.
class OlderInGameScreen : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* screen = engine::GameObject::Create("InGame");
        ui = screen->AddComponent<Orvane::InGameUI>();
        ui->_playerHealth = Child<engine::Image>("PlayerHealth");
        ui->_enemyHealth = Child<engine::Image>("EnemyHealth");
        ui->_power = Child<engine::Image>("Power");
        ui->_playerHealthText = Child<engine::Text>("PlayerHealthText");
        ui->_enemyHealthText = Child<engine::Text>("EnemyHealthText");
        ui->_distance = Child<engine::Text>("Distance");
        // These six can share the name "Part" because the tests reach them through the component's
        // fields and never by name.
        for (auto* field : {&ui->_shootButton, &ui->_changePositionButton, &ui->_changePositionCloseButton,
                            &ui->_shootFinger, &ui->_changePositionFinger, &ui->_closeChangePositionFinger})
            *field = engine::GameObject::Create("Part", screen->transform());
    }

    // Parents the new object to ui, so ui must be set before the first call.
    template <class T>
    T* Child(const std::string& name) {
        return engine::GameObject::Create(name, ui->transform())->AddComponent<T>();
    }

    // Shoot, move, close buttons; then the shoot, move and close fingers.
    std::string Visible() {
        std::string out;
        for (auto* field : {&ui->_shootButton, &ui->_changePositionButton, &ui->_changePositionCloseButton,
                            &ui->_shootFinger, &ui->_changePositionFinger, &ui->_closeChangePositionFinger})
            out += (*field)->activeSelf() ? '1' : '0';
        return out;
    }
    // The inverse of Visible(), with the same order of objects. The pattern needs six characters,
    // one for each object; '1' switches an object on and anything else switches it off.
    void SetVisible(const std::string& pattern) {
        int i = 0;
        for (auto* field : {&ui->_shootButton, &ui->_changePositionButton, &ui->_changePositionCloseButton,
                            &ui->_shootFinger, &ui->_changePositionFinger, &ui->_closeChangePositionFinger})
            (*field)->SetActive(pattern[static_cast<std::size_t>(i++)] == '1');
    }

    testing_support::TestWorld world;
    Orvane::InGameUI* ui = nullptr;
};

// A bar is filled to current over maximum, 3 / 4 = 0.75, while its label shows the current value
// alone. The power bar takes the given fraction as it is.
TEST_F(OlderInGameScreen, ShowsHealthAndPower) {
    ui->UpdatePlayerHealth(3, 4);
    ui->UpdateEnemyHealth(0, 5);
    ui->UpdateChangePosition(0.25f);
    EXPECT_FLOAT_EQ(ui->_playerHealth->fillAmount(), 0.75f);
    EXPECT_EQ(ui->_playerHealthText->text, "3");
    EXPECT_EQ(ui->_enemyHealth->fillAmount(), 0.0f);
    EXPECT_EQ(ui->_enemyHealthText->text, "0");
    EXPECT_FLOAT_EQ(ui->_power->fillAmount(), 0.25f);
}

// From (1, 2, 3) to (4, 6, 3) the offset is (3, 4, 0), whose length of 5 is printed without
// decimals. The second placing differs only by 1.5 in z, which covers the third axis and a
// distance with a fraction.
TEST_F(OlderInGameScreen, ShowsTheDistanceBetweenTheArchers) {
    engine::GameObject* player = engine::GameObject::Create("Player");
    engine::GameObject* enemy = engine::GameObject::Create("Enemy");
    player->transform().SetPosition({1, 2, 3});
    enemy->transform().SetPosition({4, 6, 3});
    ui->SetupPLayerAndEnemy(player->transform(), enemy->transform());
    EXPECT_EQ(ui->_distance->text, "Enemy distance: 5m");
    EXPECT_EQ(ui->_player.get(), &player->transform());
    EXPECT_EQ(ui->_enemy.get(), &enemy->transform());

    enemy->transform().SetPosition({1, 2, 4.5f});
    ui->SetupPLayerAndEnemy(player->transform(), enemy->transform());
    EXPECT_EQ(ui->_distance->text, "Enemy distance: 1.5m");
}

TEST_F(OlderInGameScreen, SwitchesButtonsAndFingerHints) {
    struct Case {
        void (Orvane::InGameUI::*call)(bool);
        bool value;
        const char* before;
        const char* after;
    };
    // The starting patterns show both what a call changes and what it leaves alone. Shoot finger
    // on, 010000 to 100100: the shoot button replaces the move button and its finger appears; off,
    // it clears the finger only. Movement finger on hides the shoot and move buttons, and off
    // changes nothing. The close finger brings up all three buttons whether it is switched on or
    // off.
    const Case cases[] = {
        {&Orvane::InGameUI::ActivateMovementFinger, true, "111111", "001111"},
        {&Orvane::InGameUI::ActivateMovementFinger, false, "111111", "111111"},
        {&Orvane::InGameUI::ActivateShootFinger, true, "010000", "100100"},
        {&Orvane::InGameUI::ActivateShootFinger, false, "011100", "011000"},
        {&Orvane::InGameUI::ActivateChangePositionFinger, true, "101000", "010010"},
        {&Orvane::InGameUI::ActivateChangePositionFinger, false, "101010", "101000"},
        {&Orvane::InGameUI::ActivateCloseChangePositionFinger, true, "000000", "111001"},
        {&Orvane::InGameUI::ActivateCloseChangePositionFinger, false, "000001", "111000"},
    };
    for (const Case& c : cases) {
        SetVisible(c.before);
        Orvane::InGameUI& screen = *ui;
        (screen.*c.call)(c.value);
        EXPECT_EQ(Visible(), c.after) << "from " << c.before << " with " << c.value;
    }
}

}  // namespace
