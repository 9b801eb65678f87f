/*
 * Checks the windows' fades through the alpha of their canvas group and through whether their
 * objects are shown. Each test boots the windows with the tutorial stored as finished, then calls
 * Show and Hide with a duration in seconds and runs the clock between checks. Values checked with
 * no run in between must hold as soon as the call returns.
 */
#include <gtest/gtest.h>

#include "WindowsWorld.h"
#include "platform/store/Preferences.h"
#include "platform/ui/CanvasGroup.h"

using ui_test::Shown;
using ui_test::WindowsWorld;

namespace {

float Alpha(BasicWindow& window) {
    return window.GetComponent<engine::CanvasGroup>()->alpha();
}

struct Booted : WindowsWorld {
    Booted() {
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        Boot();
    }
};

}  // namespace

TEST(WindowFade, ShowAtZeroIsOpaqueAtOnceAndHalfASecondFadesInFully) {
    Booted w;
    BasicWindow& window = *w.windows.win;
    window.Show(0.0f);
    EXPECT_TRUE(Shown(&window.gameObject()));
    EXPECT_FLOAT_EQ(Alpha(window), 1);

    window.Hide(0.0f);
    window.Show(0.5f);
    EXPECT_FLOAT_EQ(Alpha(window), 0);
    w.world.RunFor(0.25f);
    EXPECT_GT(Alpha(window), 0);
    EXPECT_LT(Alpha(window), 1);
    // 0.25 + 0.3 = 0.55 seconds, just past the half-second fade.
    w.world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(Alpha(window), 1);
}

TEST(WindowFade, HideMakesTheWindowVanishAtOnceAndTheNextShowStartsFromZero) {
    Booted w;
    BasicWindow& window = *w.windows.lose;
    window.Show(0.0f);
    window.Hide(0.5f);
    EXPECT_FALSE(Shown(&window.gameObject()));
    w.world.RunFor(0.1f);
    window.Show(0.5f);
    EXPECT_FLOAT_EQ(Alpha(window), 0);
}

TEST(WindowFade, AWindowShownAgainWhileItsHideStillFadesEndsOpaque) {
    Booted w;
    BasicWindow& window = *w.windows.win;
    window.Show(0.0f);
    window.Hide(0.5f);
    w.world.RunFor(0.1f);
    window.Show(0.0f);
    // 0.7 seconds after the Hide its half-second fade is over, so one left running would have
    // pulled the alpha down by now.
    w.world.RunFor(0.6f);
    EXPECT_TRUE(Shown(&window.gameObject()));
    EXPECT_FLOAT_EQ(Alpha(window), 1);
}

TEST(WindowFade, HidingAWindowNeverShownOnlyDeactivatesIt) {
    // Start-up with the tutorial won hides the loading window, which was never shown by the code.
    Booted w;
    EXPECT_FALSE(Shown(&w.windows.loading->gameObject()));
    EXPECT_FLOAT_EQ(Alpha(*w.windows.loading), 1);
    EXPECT_TRUE(Shown(&w.windows.lobby->gameObject()));
    EXPECT_FLOAT_EQ(Alpha(*w.windows.lobby), 1);
}
