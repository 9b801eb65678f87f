/*
 * Lays out the windows on three screen shapes and checks that texts fit their boxes, graphics stay
 * on the screen and chosen pieces do not overlap. To strain the layout, the tests use the largest
 * 32-bit number and other long texts, and step through the lobby's items and lesson steps.
 * ExpectFits handles one window state, and trace labels name the screen and state that failed. The
 * last test checks that the window registry returns the very objects the world created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowsWorld.h"
#include "foundation/UIManager.h"
#include "platform/core/Time.h"
#include "platform/store/Preferences.h"
#include "ui/LobbyTutorialStep.h"

using ui_test::GraphicsOffScreen;
using ui_test::Shown;
using ui_test::TextsThatDoNotFit;
using ui_test::WindowsWorld;

namespace {

struct Screen {
    int width, height;
};
// A 16:9 portrait phone, a tall 9:20 portrait phone and a 20:9 landscape phone.
const Screen kScreens[] = {{720, 1280}, {1080, 2400}, {2400, 1080}};

std::string Name(const Screen& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// The lobby's pieces that must never cover one another: the corners and the content's rows.
std::vector<engine::GameObject*> LobbyPieces(LobbyWindow& lobby) {
    // Listed whatever their current state, so the same set serves all three categories.
    std::vector<engine::GameObject*> pieces{&ui_test::Find(lobby, "Money"),
                                            &ui_test::Find(lobby, "SoundButton")};
    for (const char* path :
         {"SkinTab", "BowTab", "ArrowTab", "Title", "LeftButton", "RightButton", "SkinImage", "BowImage",
          "ArrowImage", "ArrowDescriptions", "NotArrowPanel", "ArrowPanel", "PlayButton"})
        pieces.push_back(&ui_test::Find(lobby, std::string("Content/") + path));
    return pieces;
}

// Both checks return a list of offenders compared with an empty one, so a failure names the pieces
// at fault under the given label.
void ExpectFits(engine::GameObject& root, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(TextsThatDoNotFit(root), std::vector<std::string>{});
    EXPECT_EQ(GraphicsOffScreen(root), std::vector<std::string>{});
}

}  // namespace

TEST(WindowLayouts, EveryLobbyItemAndLessonStepFitsTheScreen) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        WindowsWorld w(screen.width, screen.height);
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        // The largest signed 32-bit value, ten digits long, gives the widest balance the label has
        // to hold.
        engine::Preferences::SetInt("ResourceManager_money", 2147483647);
        w.Boot();
        LobbyWindow& lobby = *w.windows.lobby;
        engine::GameObject& root = lobby.gameObject();
        for (auto category : {LobbyWindow::LobbyWindowCategory::Skin, LobbyWindow::LobbyWindowCategory::Bow,
                              LobbyWindow::LobbyWindowCategory::Arrow}) {
            // Skins need no switch, since the lobby opens on them.
            if (category == LobbyWindow::LobbyWindowCategory::Bow) lobby.ChangeCategoryToBow();
            if (category == LobbyWindow::LobbyWindowCategory::Arrow) lobby.ChangeCategoryToArrow();
            // Eight is the number of arrows, the longest category. Skins and bows wrap round
            // sooner and repeat some items.
            for (int item = 0; item < 8; ++item) {
                ExpectFits(root, lobby._skinTitle->text);
                EXPECT_EQ(ui_test::Overlaps(LobbyPieces(lobby)), std::vector<std::string>{});
                lobby.MoveRight();
            }
        }
        // The too-dear variants, with the longest count a stock can reach.
        w.wallet->TrySpendMoney(2147483647);
        lobby.BuyArrows(0);
        ExpectFits(root, "poor");

        LobbyTutorialController& tutorial = *lobby._lobbyTutorialController;
        tutorial.gameObject().SetActive(true);
        for (engine::Transform* lesson : tutorial.transform().children()) {
            lesson->gameObject().SetActive(true);
            for (engine::Transform* step : lesson->children()) {
                // Leaves one step on at a time; bubbles of other steps would otherwise be measured
                // along with it.
                for (engine::Transform* other : lesson->children())
                    other->gameObject().SetActive(other == step);
                ExpectFits(root, lesson->gameObject().name() + "/" + step->gameObject().name());
                // The bubble leaves the item, its title and price, and the control it points at in view.
                auto* plan = step->gameObject().GetComponent<LobbyTutorialStep>();
                std::vector<engine::GameObject*> pieces{&ui_test::Find(*step, "Content/Hint")};
                for (const char* path : {"Title", "SkinImage", "BowImage", "ArrowImage", "ArrowDescriptions",
                                         "NotArrowPanel", "ArrowPanel", "PlayButton"})
                    pieces.push_back(&ui_test::Find(lobby, std::string("Content/") + path));
                // Some steps may have no plan or point at no button, and then there is no extra
                // piece to keep clear.
                if (plan && plan->_pointedButton) pieces.push_back(&plan->_pointedButton->gameObject());
                EXPECT_EQ(ui_test::Overlaps(pieces), std::vector<std::string>{})
                    << lesson->gameObject().name() << "/" << step->gameObject().name();
            }
            // Switched off before the next lesson, or its last step would still be on the screen
            // there.
            lesson->gameObject().SetActive(false);
        }
    }
}

TEST(WindowLayouts, TheResultLoadingInGameAndDebugWindowsFitTheScreen) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        WindowsWorld w(screen.width, screen.height);
        // The debug window is expected only when this flag is on during Boot. The flag is static,
        // so it is turned off right after, ahead of the assertion that could leave the test early.
        engine::Application::SetIsDebugBuild(true);
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        // Stocks all eight arrow types so that the panel is at its fullest, with type 1 holding
        // the ten-digit count.
        engine::Preferences::SetString("PlayerDataManager_unlockedArrows",
                                       "0_0*1_2147483647*2_5*3_5*4_5*5_5*6_5*7_5");
        w.Boot();
        engine::Application::SetIsDebugBuild(false);
        ASSERT_NE(w.windows.debugCanvas, nullptr);

        w.windows.win->Show(2147483647);
        ExpectFits(w.windows.win->gameObject(), "win");
        w.windows.lose->Show(2147483647);
        ExpectFits(w.windows.lose->gameObject(), "lose");
        w.windows.loading->Show(0.0f);
        ExpectFits(w.windows.loading->gameObject(), "loading");

        InGameWindow& inGame = *w.windows.inGame;
        inGame.Show(0.0f);
        w.world.RunFrames(1);
        inGame.ShowArrowsPanel(false);
        inGame.ShowArcherInfo();
        inGame._tutorialCG->gameObject().SetActive(true);
        // Long texts are written straight into the labels, which avoids having to play the duel
        // into such a state.
        inGame._playerHPText->text = "100%";
        inGame._enemyHPText->text = "100%";
        inGame._archerInfoAngleText->text = "-180";
        inGame._archerInfoPowerText->text = "100%";
        // Gives the arrows panel time to open before it is measured.
        w.world.RunFor(0.6f);
        ASSERT_TRUE(Shown(&inGame._arrowPanel->gameObject()));
        int buttons = 0;
        // Counts visible children alone, so a hidden one under the same parent does not upset the
        // total of eight.
        for (engine::Transform* button : inGame._parentForArrowButtons->children())
            buttons += Shown(&button->gameObject()) ? 1 : 0;
        EXPECT_EQ(buttons, 8);
        ExpectFits(inGame.gameObject(), "in-game");
        // The hint belongs to the tutorial level, played before any special arrow can be bought, so it
        // never meets the arrows panel; each must keep clear of the rest.
        for (const char* shown : {"TutorialHint", "ArrowPanelDock/ArrowPanel"}) {
            std::vector<engine::GameObject*> pieces;
            // Each round checks the two health displays and the archer's information against one
            // of the two alternatives.
            for (const char* path : {"PlayerHP", "EnemyHP", "ArcherInfo", shown})
                pieces.push_back(&ui_test::Find(inGame, path));
            EXPECT_EQ(ui_test::Overlaps(pieces), std::vector<std::string>{});
        }

        DEBUGCANVAS& overlay = *w.windows.debugCanvas;
        ui_test::Tap(overlay, "DebugToggle");
        overlay.OnWin();
        ExpectFits(overlay.gameObject(), "debug");
    }
}

// Compares pointers, so a lookup that returned another window or a second copy would fail.
TEST(WindowLayouts, TheWindowRegistryFindsEveryWindowByItsExactType) {
    WindowsWorld w;
    w.Boot();
    EXPECT_EQ(UIManager::Get<LoadingWindow>(), w.windows.loading);
    EXPECT_EQ(UIManager::Get<LobbyWindow>(), w.windows.lobby);
    EXPECT_EQ(UIManager::Get<InGameWindow>(), w.windows.inGame);
    EXPECT_EQ(UIManager::Get<WinWindow>(), w.windows.win);
    EXPECT_EQ(UIManager::Get<LoseWindow>(), w.windows.lose);
    // The lookups and the boot before them must leave no error in the log.
    EXPECT_EQ(w.world.log.errors, std::vector<std::string>{});
}
