/*
 * Tests the in-game window against live archers: aim read-out, health bars, arrow panel, turn
 * banner and tutorial hint. The Duel fixture writes preferences, boots, enters the level and
 * leaves the window shown with the arrow panel hidden; each test then calls the window or raises
 * the controllers' events and steps the clock. Most timings sit just before or just after the end
 * of a half-second animation. Several tests start one animation while its opposite is still
 * running, since the older one must not finish over the newer.
 */
#include <gtest/gtest.h>

#include <string>

#include "WindowsWorld.h"
#include "duel/Archer.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/PlayerController.h"
#include "platform/store/Preferences.h"
#include "platform/tween/TweenRunner.h"

using ui_test::Shown;
using ui_test::Tap;
using ui_test::WindowsWorld;

namespace {

// A level with both archers and the in-game window shown, as the turn loop leaves it at level start.
struct Duel : WindowsWorld {
    // The stock is a list of type_count entries joined by '*': "0_0*4_3" means no counted Base
    // arrows and three of type 4, Blood. It has to be stored before Boot, like the other
    // preferences here.
    explicit Duel(const std::string& arrowStock = "0_0", bool tutorialFinished = true) {
        WithArchers();
        engine::Preferences::SetInt("LevelManager_tutorialFinished", tutorialFinished ? 1 : 0);
        // With all three lessons stored as done, none opens over the lobby before its play button
        // is tapped.
        for (const char* key :
             {"LobbyTutorial_arrowCompleted", "LobbyTutorial_bowCompleted", "LobbyTutorial_skinCompleted"})
            engine::Preferences::SetInt(key, 1);
        engine::Preferences::SetString("PlayerDataManager_unlockedArrows", arrowStock);
        Boot();
        if (tutorialFinished) Tap(*windows.lobby, "Content/PlayButton");
        world.RunFrames(2);
        window().ConnectHP(PlayerController::i->Health(), EnemyController::i->Health());
        // True puts the selection back to Base, as at the start of a level. The panel is then
        // hidden again, so tests begin with it out of sight.
        window().ShowArrowsPanel(true);
        window().HideArrowsPanel(false);
        window().Show(0.5f);
        // Outlasts both the half-second fade of the window and the slide-out of the panel.
        world.RunFor(0.6f);
    }
    InGameWindow& window() { return *windows.inGame; }
    Archer& archer() { return *PlayerController::i->Archer(); }
    engine::GameObject& panel() { return window()._arrowPanel->gameObject(); }
    float panelY() { return window()._arrowPanel->transform().localPosition().y; }
    ArrowButton& button(ArrowType type) { return *window().SpawnedArrowButton(type); }
    bool Framed(ArrowType type) { return Shown(button(type)._selectedStateBorders); }
};

}  // namespace

TEST(InGameWindow, ShowsTheAimsAngleAndPowerInWholeNumbers) {
    Duel w;
    struct Case {
        float angle, power;
        const char* angleText;
        const char* powerText;
    };
    // Halves round away from zero: 59.5 gives 60 and 2.5 gives 3. The last case needs 32-bit
    // arithmetic: 0.285f lies slightly below 0.285, but times 100 in floats it becomes exactly
    // 28.5 and so 29%, where doubles would give 28.4999996 and 28%.
    const Case cases[] = {{-12.4f, 0.46f, "-12", "46%"},
                          {59.5f, 1, "60", "100%"},
                          {0, 0.025f, "0", "3%"},
                          {30.49f, 0.294f, "30", "29%"},
                          {0, 0.285f, "0", "29%"}};
    for (const Case& c : cases) {
        w.archer().UpdateShootParameters(c.angle, c.power, true);
        w.world.RunFrames(1);
        EXPECT_EQ(w.window()._archerInfoAngleText->text, c.angleText);
        EXPECT_EQ(w.window()._archerInfoPowerText->text, c.powerText);
    }
}

TEST(InGameWindow, HealthBarsFollowBothArchersHealth) {
    Duel w;
    ::Health& enemy = *EnemyController::i->Health();
    EXPECT_EQ(w.window()._playerHPText->text, "100%");
    EXPECT_FLOAT_EQ(w.window()._playerHPBar->size(), 1);
    EXPECT_EQ(w.window()._enemyHPText->text, "100%");
    enemy.SetMaxHP(2);
    enemy.Damage(1, nullptr);
    // No frame has run since the hit, so the text and bar must follow the health change itself.
    EXPECT_EQ(w.window()._enemyHPText->text, "50%");
    EXPECT_FLOAT_EQ(w.window()._enemyHPBar->size(), 0.5f);
    EXPECT_EQ(w.window()._playerHPText->text, "100%");
    // Setting the maximum also refills: the enemy had 1 of 2 left, and 200 - 143 = 57 holds only
    // from full health.
    enemy.SetMaxHP(200);
    enemy.Damage(143, nullptr);
    EXPECT_EQ(w.window()._enemyHPText->text, "29%") << "57 of 200 is 28.5 percent in 32-bit floats";
}

TEST(ArrowsPanel, IsNeverShownBeforeASpecialArrowWasEverBought) {
    Duel w("0_0");
    w.window().ShowArrowsPanel(false);
    w.world.RunFor(1);
    EXPECT_FALSE(Shown(&w.panel()));
}

TEST(ArrowsPanel, WithAShortStockOnlyTheDefaultSelectionRunsBeforeItStops) {
    Duel w("0_0");
    w.button(ArrowType::Stan).OnPressed();  // as the debug overlay could
    w.window().ShowArrowsPanel(false);
    EXPECT_EQ(w.window().ActiveArrowType(), ArrowType::Stan) << "the stock check comes first";
    // With true, Base is selected before the stock check ends the call, so the reset works even
    // when the panel stays hidden.
    w.window().ShowArrowsPanel(true);
    EXPECT_EQ(w.window().ActiveArrowType(), ArrowType::Base);
    EXPECT_EQ(w.archer().CurrentArrowType(), ArrowType::Base);
    w.world.RunFor(1);
    EXPECT_FALSE(Shown(&w.panel()));
}

TEST(ArrowsPanel, ShowsBaseAndTheTypesInStockWithTheirCounts) {
    // Blood has 3 and PoisonExplosion 12. Type 7 is listed with none left, so its button must stay
    // hidden.
    Duel w("0_0*4_3*7_0*2_12");
    w.window().ShowArrowsPanel(false);
    w.world.RunFor(0.6f);
    ASSERT_TRUE(Shown(&w.panel()));
    EXPECT_FLOAT_EQ(w.panelY(), 24);
    for (int i = 0; i < 8; ++i) {
        auto type = static_cast<ArrowType>(i);
        bool inStock =
            type == ArrowType::Base || type == ArrowType::Blood || type == ArrowType::PoisonExplosion;
        EXPECT_EQ(Shown(&w.button(type).gameObject()), inStock) << i;
    }
    // Base is offered whatever its stored count, here 0, and shows no number.
    EXPECT_EQ(w.button(ArrowType::Base)._countText->text, "");
    EXPECT_EQ(w.button(ArrowType::Blood)._countText->text, "3");
    EXPECT_EQ(w.button(ArrowType::PoisonExplosion)._countText->text, "12");
    EXPECT_EQ(w.button(ArrowType::Blood)._title->text, "Bleeding Arrow");
    EXPECT_TRUE(w.Framed(ArrowType::Base));
}

TEST(ArrowsPanel, APressSelectsTheTypeForTheNextShotAndAUsedUpTypeFallsBackToBase) {
    Duel w("0_0*4_1");
    w.window().ShowArrowsPanel(false);
    w.world.RunFor(0.6f);
    Tap(w.button(ArrowType::Blood).gameObject());
    EXPECT_EQ(w.archer().CurrentArrowType(), ArrowType::Blood);
    EXPECT_EQ(w.window().ActiveArrowType(), ArrowType::Blood);
    EXPECT_TRUE(w.Framed(ArrowType::Blood));
    EXPECT_FALSE(w.Framed(ArrowType::Base));

    // The stock was 4_1, so this spends the last Blood arrow. The panel must still open
    // afterwards, without Blood and with Base selected.
    w.inventory->UseArrow(ArrowType::Blood);
    w.window().HideArrowsPanel(false);
    w.world.RunFor(0.6f);
    w.window().ShowArrowsPanel(false);
    w.world.RunFor(0.6f);
    ASSERT_TRUE(Shown(&w.panel()));
    EXPECT_FALSE(Shown(&w.button(ArrowType::Blood).gameObject()));
    EXPECT_EQ(w.window().ActiveArrowType(), ArrowType::Base);
    EXPECT_EQ(w.archer().CurrentArrowType(), ArrowType::Base);
    EXPECT_TRUE(w.Framed(ArrowType::Base));
}

TEST(ArrowsPanel, SlidesOutOfSightInAHundredthOrInHalfASecond) {
    Duel w("0_0*3_2");
    w.window().ShowArrowsPanel(false);
    w.world.RunFor(0.6f);
    float height = w.window()._arrowPanel->rect().height;

    w.window().HideArrowsPanel(true);
    // Two frames are about 0.033 seconds, enough for the hundredth-second slide but far too short
    // for the half-second one.
    w.world.RunFrames(2);
    EXPECT_FALSE(Shown(&w.panel()));
    EXPECT_FLOAT_EQ(w.panelY(), -height);

    w.window().ShowArrowsPanel(false);
    w.world.RunFor(0.6f);
    w.window().HideArrowsPanel(false);
    // Still sliding at 0.4 seconds; the next wait reaches 0.55, when the panel must be inactive
    // and exactly its own height below zero.
    w.world.RunFor(0.4f);
    EXPECT_TRUE(Shown(&w.panel()));
    w.world.RunFor(0.15f);
    EXPECT_FALSE(Shown(&w.panel()));
    EXPECT_FLOAT_EQ(w.panelY(), -height);
}

TEST(ArrowsPanel, ASlideInDuringASlideOutLeavesThePanelShown) {
    // A touch released with too little power soon after it began.
    Duel w("0_0*3_2");
    w.window().ShowArrowsPanel(false);
    w.world.RunFor(0.6f);
    w.window().HideArrowsPanel(false);
    w.world.RunFor(0.2f);
    w.window().ShowArrowsPanel(false);
    // Runs well past the moment when the interrupted slide-out would have deactivated the panel.
    w.world.RunFor(1);
    EXPECT_TRUE(Shown(&w.panel()));
    EXPECT_FLOAT_EQ(w.panelY(), 24);
}

TEST(TurnBanner, SaysWhoseTurnBeginsAndGoesAgain) {
    Duel w;
    engine::CanvasGroup& banner = *w.window()._turnBannerCG;
    EXPECT_FALSE(banner.gameObject().activeSelf());
    // The second pass also proves that the banner comes back after it has been hidden once.
    for (bool players : {true, false}) {
        if (players)
            PlayerController::i->eventOnStartTurn.Raise();
        else
            EnemyController::i->eventOnStartTurn.Raise();
        w.world.RunFor(0.5f);
        EXPECT_TRUE(Shown(&banner.gameObject()));
        EXPECT_FLOAT_EQ(banner.alpha(), 1);
        EXPECT_EQ(w.window()._turnBannerText->text, players ? "Your turn" : "Enemy's turn");
        w.world.RunFor(1.5f);
        EXPECT_FALSE(banner.gameObject().activeSelf()) << "gone before the turn is half over";
    }
}

TEST(TutorialHint, ShowsOnlyInTheTutorialLevelAndFadesOut) {
    {
        // The inner block destroys this world before the next is built, since both would use the
        // same static controllers.
        Duel w;
        w.window().TryShowTutorial();
        EXPECT_FALSE(Shown(&w.window()._tutorialCG->gameObject()));
        w.window().TryHideTutorial();
        EXPECT_FALSE(Shown(&w.window()._tutorialCG->gameObject()));
    }
    Duel w("0_0", false);
    engine::CanvasGroup& hint = *w.window()._tutorialCG;
    w.window().TryShowTutorial();
    EXPECT_TRUE(Shown(&hint.gameObject()));
    EXPECT_FLOAT_EQ(hint.alpha(), 0);
    w.world.RunFor(0.6f);
    EXPECT_FLOAT_EQ(hint.alpha(), 1);
    w.window().TryHideTutorial();
    // Hiding keeps the object active while it fades: still shown at 0.3 seconds, inactive at 0.6.
    w.world.RunFor(0.3f);
    EXPECT_TRUE(Shown(&hint.gameObject()));
    w.world.RunFor(0.3f);
    EXPECT_FALSE(Shown(&hint.gameObject()));

    // Shown again while it still fades out: it stays.
    w.window().TryShowTutorial();
    w.world.RunFor(0.6f);
    w.window().TryHideTutorial();
    w.world.RunFor(0.2f);
    w.window().TryShowTutorial();
    // Long enough for the interrupted fade-out to have ended, so a leftover deactivation would
    // show here.
    w.world.RunFor(1);
    EXPECT_TRUE(Shown(&hint.gameObject()));
    EXPECT_FLOAT_EQ(hint.alpha(), 1);
}

TEST(ArcherInfo, ANewFadeReplacesTheRunningOne) {
    Duel w;
    engine::CanvasGroup& info = *w.window()._archerInfoPanelCG;
    EXPECT_FLOAT_EQ(info.alpha(), 0);
    w.window().ShowArcherInfo();
    w.world.RunFor(0.25f);
    // The show fade is stopped, not left to run on under the hide (where the newer fade's writes
    // would hide it until the two end).
    const auto& tweens = w.world.runtime.Service<engine::TweenRunner>();
    // No frame runs between the two counts, so no other tween can end meanwhile. An equal count
    // means that one fade stopped as the other started; a show fade left running would make it one
    // higher.
    const std::size_t running = tweens.runningCount();
    w.window().HideArcherInfo();
    EXPECT_EQ(tweens.runningCount(), running);
    // The fade-out starts from the partial alpha reached after 0.25 seconds, is still visible 0.3
    // seconds later and has ended by 0.6.
    w.world.RunFor(0.3f);
    EXPECT_GT(info.alpha(), 0);
    w.world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(info.alpha(), 0);
}
