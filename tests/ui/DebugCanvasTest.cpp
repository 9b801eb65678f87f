/*
 * Drives the debug overlay through its buttons and checks what they change in the running game.
 * The overlay depends on the debug-build flag as it stands during boot, so each test sets the flag
 * first. Skin and arrow presses are compared with the archer on one side and with the inventory
 * and preferences on the other, as only the archer may change.
 */
#include <gtest/gtest.h>

#include <string>

#include "WindowsWorld.h"
#include "duel/Archer.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/PlayerController.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/store/Preferences.h"

using ui_test::Shown;
using ui_test::Tap;
using ui_test::WindowsWorld;

TEST(DebugCanvas, IsBuiltOnlyInDebugBuilds) {
    WindowsWorld w;
    engine::Application::SetIsDebugBuild(false);
    w.Boot();
    EXPECT_EQ(w.windows.debugCanvas, nullptr);
    EXPECT_EQ(DEBUGCANVAS::i.get(), nullptr);
}

TEST(DebugCanvas, ButtonsSwitchThePlayersArrowSkinAndBowOnTheSpotWithoutStoringThem) {
    WindowsWorld w;
    w.WithArchers();
    engine::Application::SetIsDebugBuild(true);
    w.Boot();
    // The flag is static and would outlast this world, so it goes back at once; the overlay
    // already built stays.
    engine::Application::SetIsDebugBuild(false);
    w.world.RunFrames(2);
    DEBUGCANVAS& overlay = *w.windows.debugCanvas;
    EXPECT_EQ(DEBUGCANVAS::i.get(), &overlay);
    Tap(overlay, "DebugToggle");

    Tap(overlay, "Panel/ArrowRow/3");
    EXPECT_EQ(PlayerController::i->Archer()->CurrentArrowType(), ArrowType::Stan);
    Tap(overlay, "Panel/SkinRow/2");
    EXPECT_EQ(PlayerController::i->Archer()->SkinManager()->ActualArcherSkin(), ArcherSkin::Dino);
    Tap(overlay, "Panel/BowRow/4");
    EXPECT_EQ(PlayerController::i->Archer()->SkinManager()->ActualBowSkin(), BowSkin::s5);
    // The archer now wears Dino and s5, yet the player's own choice must still be Duck and the
    // stored bow 0.
    EXPECT_EQ(w.inventory->SelectedArcherSkin(), ArcherSkin::Duck);
    EXPECT_EQ(engine::Preferences::GetInt("PlayerDataManager_selectedBowSkin", -1), 0);

    Tap(overlay, "Panel/ResultRow/Win");
    EXPECT_TRUE(Shown(overlay._winMessage));
    EXPECT_FALSE(Shown(overlay._loseMessage));
    Tap(overlay, "Panel/ResultRow/Lose");
    EXPECT_FALSE(Shown(overlay._winMessage));
    EXPECT_TRUE(Shown(overlay._loseMessage));
    // More than eight scenes (the boot scene, the levels, the tutorial): the last is on the second row.
    int last = engine::SceneManager::sceneCountInBuildSettings() - 1;
    ASSERT_GE(last, 8);
    // Buttons on the second row are still named by build index: with nine scenes this is
    // Panel/SceneRow1/8.
    Tap(overlay, "Panel/SceneRow1/" + std::to_string(last));
    w.world.RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), last);
    Tap(overlay, "Panel/SceneRow/0");
    EXPECT_FALSE(Shown(overlay._loseMessage));
    w.world.RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 0);
}
